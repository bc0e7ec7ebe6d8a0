// The server object's operations. Queued operations put one record on the
// command queue for the rendering thread; the others work on the caller's
// thread through the core's port onto the rendering controller.
#include "scene3d/yqSystem16_64/YqSvrCtrl.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Event.h"
#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqCommands.h"
#include "scene3d/yqSystem16_64/YqSvrCore.h"

struct CyqReply {
    CKwEvent event {FALSE, FALSE};
    int32_t nResult = 0;
};

namespace {

// Brings the animation table's printf-style messages into the server log. Text beyond 255
// characters is cut off, and the finished line is passed as an argument so that it is not
// formatted twice.
void DitLog(void* pContext, const char* pszFormat, ...)
{
    char sz[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(sz, sizeof sz, pszFormat, args);
    va_end(args);
    static_cast<CyqSvrCtrl*>(pContext)->Log("%s", sz);
}

} // namespace

CyqSvrCtrl::CyqSvrCtrl(const YQ_SYSTEM_PARAMS& params) : m_params(params)
{
    char sz[4096];
    // At most 255 characters are kept.
    if (::getcwd(sz, sizeof sz))
        std::memcpy(m_szStartDirectory, sz, std::min(std::strlen(sz), sizeof m_szStartDirectory - 1));
}

// The exports release before deleting; only a server still holding its
// core or queue releases here, so the release lines are written once.
CyqSvrCtrl::~CyqSvrCtrl()
{
    // Release closes the heartbeat itself, so the other branch is for a server that was never
    // initialized or is already released.
    if (m_pCore || m_pQueue) Release();
    else m_heartbeat.Close();
}

void CyqSvrCtrl::COwner::SetCheckPoint(const char* pszText)
{
    std::lock_guard lock(m_p->m_checkPointLock);
    // The copy stops at 255 characters and leaves the zeroed last byte alone, so the text stays
    // terminated however long the mark is.
    std::strncpy(m_p->m_szCheckPoint, pszText, sizeof m_p->m_szCheckPoint - 1);
}

// ---- start-up and tear-down

int CyqSvrCtrl::Initialize()
{
    // COM has no counterpart here: there is no apartment to join.
    {
        std::lock_guard lock(m_fpsLock);
        m_nFrequency = KwClock().QueryPerformanceFrequency();
        m_nWindowCounter = 0;
        m_windowStart = SYSTEMTIME {};
        m_bWindow = false;
    }
    m_nTimeouts = 0;
    // Put back to 0 together with m_nSeenLoops before the thread exists, so the first alive check
    // measures passes of the new thread.
    m_nLoopCounter = 0;
    {
        std::lock_guard lock(m_aliveLock);
        m_nSeenLoops = 0;
        m_nCheckTime = GetTickCount64();
        m_nRequestTime = 0;
    }
    m_heartbeat.Open(m_strHeartbeatName);
    m_bLogEnabled = 1;
    if (m_params.szLogFile[0]) {
        char szPath[257] = {};
        std::memcpy(szPath, m_params.szLogFile, 256);
        // Opening with "w" empties the log of an earlier run. Logging was switched on above, so
        // that a failed open can be reported.
        if (std::FILE* f = std::fopen(szPath, "w")) std::fclose(f);
        else Log("Cannot open logfile %s", szPath);
    }
    Log("--- yq-Server Initializing ---\n");
    Log("--- 3D-OVRIN yq-System(x64) Version %s %s %s---", kVersion, __DATE__, __TIME__);
    if (!m_pQueue) m_pQueue = std::make_unique<CyqCommandQueue>();
    if (!m_pCore) {
        m_pCore = std::make_unique<CyqSvrCore>(&m_owner, m_pQueue.get());
        // All hooks and contexts are set before StartThread, because the new thread reads them
        // without a lock as soon as it runs.
        m_pCore->m_pfnCreateRender = m_pfnCreateRender;
        m_pCore->m_pfnStepAnimations = StepAnimations;
        m_pCore->m_pAnimationContext = this;
        m_pCore->m_pfnExtraCommand = ExtraCommand;
        m_pCore->m_pExtraContext = this;
        Log("Rendering controller created.");
        if (!m_pCore->StartThread()) {
            Log("**QGL-System initializing failed.");
            return 0;
        }
    }
    Log("Rendering controller started.");
    Log("--- End of yq-Server Initializing ---\n");
    return 1;
}

int CyqSvrCtrl::Release()
{
    Log("--- yq-Server Release ---\n");
    if (m_pCore) {
        Log("Stop Rendering thread");
        // m_pCore must still be set while the thread winds down, since StepAnimations reaches the
        // port through it. The pointer is taken away only after the join. The queue follows the
        // core, which holds a plain pointer to it.
        m_pCore->StopThread();
        // The core's animation event goes with it.
        std::unique_ptr<CyqSvrCore> pCore = std::move(m_pCore);
        pCore.reset();
    }
    if (m_pQueue) {
        Log("Release Que");
        m_pQueue.reset();
    }
    {
        std::lock_guard lock(m_abandonedLock);
        // No record can run any more once the thread is joined, so nothing will write to these
        // replies.
        m_abandoned.clear();
    }
    m_heartbeat.Close();
    return 1;
}

// ---- queue and waits

bool CyqSvrCtrl::Push(const CyqRecord& record)
{
    // Only a 0 from the queue means accepted; having no queue at all is reported with the same
    // line.
    if (m_pQueue && m_pQueue->Push(0, record.Data()) == 0) return true;
    Log("**Command buffer is full: the command is not queued.");
    return false;
}

DWORD CyqSvrCtrl::PushAndWait(CyqRecord& record, int nEventOffset, int nResultOffset, DWORD dwWait,
                              const char* pszWhat, int32_t* pResult)
{
    // The reply lives on the heap: a record still queued after its caller
    // gave up must not signal an event or write a result that are gone.
    // An abandoned reply is kept until Release has stopped the thread.
    auto pReply = std::make_unique<CyqReply>();
    CyqReply* p = pReply.get();
    record.PutPointer(nEventOffset, &p->event);
    if (nResultOffset > 0) record.PutPointer(nResultOffset, &p->nResult);
    // The refused record never reached the thread, so the reply can be freed on return without
    // going to the abandoned list.
    if (!Push(record)) return WAIT_FAILED;
    DWORD dw = WAIT_TIMEOUT;
    if (dwWait != INFINITE) {
        dw = p->event.Wait(dwWait);
    } else {
        // The reply comes as long as the rendering thread runs; once it
        // has stopped looping the caller is let go with the failure.
        for (;;) {
            if (p->event.Wait(m_dwFrameWait) == WAIT_OBJECT_0) {
                dw = WAIT_OBJECT_0;
                break;
            }
            if (!CheckAlive()) {
                Log("**No reply from the rendering thread.(%s)", pszWhat);
                break;
            }
        }
    }
    if (dw != WAIT_OBJECT_0) {
        std::lock_guard lock(m_abandonedLock);
        m_abandoned.push_back(std::move(pReply));
        return dw;
    }
    // Copied only after the event came; after a time-out the caller's variable keeps its old
    // value.
    if (pResult) *pResult = p->nResult;
    return dw;
}

// Compares the loop counter with the value seen at the last check. Checks less than 200 ms apart
// answer 1 without comparing, because a single pass may take longer than that. A "dead" answer
// leaves the stored time and count as they are, so the next call compares against the same mark.
int CyqSvrCtrl::CheckAlive()
{
    std::lock_guard lock(m_aliveLock);
    const uint64_t nNow = GetTickCount64();
    m_nRequestTime = nNow;
    if (!m_pCore) {
        Log("**Rendering Thread is not yet ready.");
        return 0;
    }
    if (nNow < m_nCheckTime || nNow - m_nCheckTime < 200) {
        m_nCheckTime = nNow;
        Log("Rendering Thread maybe alive.");
        return 1;
    }
    const int32_t nLoops = m_nLoopCounter;
    if (nLoops == m_nSeenLoops) {
        Log("**Rendering Thread is dead.");
        return 0;
    }
    m_nCheckTime = nNow;
    m_nSeenLoops = nLoops;
    Log("Rendering Thread is alive.");
    return 1;
}

void CyqSvrCtrl::Dump()
{
    Log("*CommanBuffer Last Exec = %s", m_szLastCommand);
    uint8_t head[128] = {};
    if (m_pQueue) m_pQueue->CopyHead(head, sizeof head);
    for (int nLine = 0; nLine < 4; ++nLine) {
        // Each byte takes two digits and a space: 32 x 3 is 96 characters plus the terminator. The
        // four lines together show the first 128 bytes of the queue.
        char sz[32 * 3 + 1] = {};
        for (int i = 0; i < 32; ++i) std::snprintf(sz + 3 * i, 4, "%02x ", head[nLine * 32 + i]);
        Log("*CB DUMP[+%02d]=%s", nLine * 32, sz);
    }
    Log("*RenderingLoop Alive Counter = %d", m_nLoopCounter.load());
    std::string strCheckPoint;
    {
        std::lock_guard lock(m_checkPointLock);
        strCheckPoint = m_szCheckPoint;
    }
    Log("*RenderingLoop Check Point   = %s", strCheckPoint.c_str());
    if (m_pCore && m_pCore->m_render.HasRender()) m_pCore->m_render.OptionalCommand(1, "DumpLog", 0);
}

int CyqSvrCtrl::WaitFrame(const char* pszTag, bool* pTimedOut)
{
    *pTimedOut = false;
    CKwEvent* pDone = m_pCore ? m_pCore->m_pFrameDone.get() : nullptr;
    // There is no event before the start or after the stop, so the alive check answers in its
    // place.
    if (!pDone) return CheckAlive();
    // Clears a signal left by an earlier frame, so that only one finished after this point ends
    // the wait.
    pDone->ResetEvent();
    if (pDone->Wait(m_dwFrameWait) == WAIT_OBJECT_0) return 1;
    *pTimedOut = true;
    // The first time-out since Initialize counts as a warning and returns 1 whatever the alive
    // check finds. Every later one writes the dump and returns the check's result.
    if (m_nTimeouts++ == 0) {
        Log("*First Rendering time out Warning.(%s)", pszTag);
        CheckAlive();
        return 1;
    }
    Log("** Rendering time out.(%s)", pszTag);
    Dump();
    return CheckAlive();
}

// ---- helpers

int CyqSvrCtrl::LocalIndex(CqglScene* pScene) const
{
    // A null scene has to be turned away here, as it would otherwise match the first empty slot of
    // the table.
    if (!m_pCore || !pScene) return -1;
    for (int i = 0; i < CyqSvrCore::kScenes; ++i)
        if (m_pCore->m_localScenes[i] == pScene) return i;
    return -1;
}

const char* CyqSvrCtrl::SceneName(CqglScene* pScene) const
{
    const int n = LocalIndex(pScene);
    return n >= 0 ? m_pCore->m_localSceneNames[n] : "(sub-scene)";
}

QGL_IMAGE_ENTRY* CyqSvrCtrl::ImageByName(CqglScene* pScene, const char* pszTag, const char* pszMissing)
{
    QGL_IMAGE_ENTRY* p = m_pCore->m_render.GetImageByName(pScene, pszTag);
    if (!p) Log(pszMissing, pszTag ? pszTag : "");
    return p;
}

QGL_IMAGE_ENTRY* CyqSvrCtrl::ImageByIndex(CqglScene* pScene, int nIndex)
{
    QGL_IMAGE_ENTRY* p = m_pCore->m_render.GetImageByIndex(pScene, nIndex);
    if (!p) Log("**Image index %d is not defined .", nIndex);
    return p;
}

// Answers the one command code the server handles itself, on the rendering thread, and returns
// false for any other.
bool CyqSvrCtrl::ExtraCommand(void* pContext, uint16_t nCode, const uint8_t* pRecord)
{
    if (nCode != YQ_SYSDITSTS) return false;
    auto* pThis = static_cast<CyqSvrCtrl*>(pContext);
    std::snprintf(pThis->m_szLastCommand, sizeof pThis->m_szLastCommand, "SYSDITSTS");
    // Fields are read only within the record's own length.
    const int32_t nLength = CyqCommandQueue::Length(pRecord);
    // The last field starts at byte 24 and is 8 bytes long, so 32 is the shortest complete record.
    // A shorter one counts as handled but gets no reply.
    if (nLength < 32) return true;
    CKwEvent* pEvent;
    int32_t hDit, nKind;
    int32_t* pResult;
    // Copied byte by byte because the record is raw memory with no promise of alignment for
    // pointers.
    std::memcpy(&pEvent, pRecord + 8, 8);
    std::memcpy(&hDit, pRecord + 16, 4);
    std::memcpy(&nKind, pRecord + 20, 4);
    std::memcpy(&pResult, pRecord + 24, 8);
    const int n = pThis->m_dit.Status(hDit, nKind);
    // Written before the event is set, since the waiting caller reads the result as soon as it
    // wakes.
    if (pResult) *pResult = n;
    if (pEvent) pEvent->SetEvent();
    return true;
}

void CyqSvrCtrl::StepAnimations(void* pContext, int nFrame)
{
    auto* pThis = static_cast<CyqSvrCtrl*>(pContext);
    if (pThis->m_dit.Count() == 0) return;
    pThis->m_dit.Step(nFrame, pThis->m_pCore->m_render, pThis->m_pCore->m_pAnimationEvent.get(), DitLog, pThis);
}
