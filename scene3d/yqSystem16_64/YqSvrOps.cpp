// The server's operations in their slot order. Without a core each gives
// its nothing-done answer: 0 or null unless its line says otherwise.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Event.h"
#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqCommands.h"
#include "scene3d/yqSystem16_64/YqSvrCore.h"
#include "scene3d/yqSystem16_64/YqSvrCtrl.h"

namespace {

// Keeps the low 32 bits of a pointer for the %08x fields of the log, so 0x00007ff612345678 prints
// as 12345678. Two objects can share such a number; it identifies an object to a reader of the log
// and cannot be turned back into a pointer.
unsigned Hex(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

// The last status each status operation reported, for the whole process.
std::atomic<int> s_nLastTriggerStatusByName {0};
// The by-index query has its own cell, so polls by name and polls by index do not count as changes
// of each other. The cell is shared across scenes and triggers: polling two triggers in turn, one
// at 0 and one at 1, logs on each poll.
std::atomic<int> s_nLastTriggerStatus {0};
// Starts at 0, so a first clip status of 0 is not logged as a change.
std::atomic<int> s_nLastClipStatus {0};

// Turns a null string into an empty one. The log's %s needs a real string, and QueueTrigger and
// QueueTriggerScale read a null name as a request for the index form, so the by-name operations
// pass their names through here first.
const char* Text(const char* psz) { return psz ? psz : ""; }

// Log function in the plain callback form that CloseDITAnimation hands to the strip table together
// with this server as context. The context must therefore be a CyqSvrCtrl pointer, since it is
// cast back without a test.
void DitLog(void* pContext, const char* pszFormat, ...)
{
    // Text longer than 255 characters is cut here, before the log adds its time stamp.
    char sz[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(sz, sizeof sz, pszFormat, args);
    va_end(args);
    // The finished text goes in as an argument, not as the format, so a percent sign inside it is
    // not read as a conversion a second time. Leading stars survive this, because the log takes
    // the level from the formatted text.
    static_cast<CyqSvrCtrl*>(pContext)->Log("%s", sz);
}

} // namespace

// The reset is queued and not waited for: 1 means the request was handed over, not that the scene
// has been reset.
int CyqSvrCtrl::ResetScene()
{
    if (!m_pCore) {
        Log("**Not yet initializing.");
        return 0;
    }
    Log("Scene Reset");
    // A record of 8 bytes carries no fields of its own; the fields of the larger records in these
    // operations start at offset 8 or later.
    Push(CyqRecord(YQ_RESET_SCENE, 8));
    return 1;
}

// Blocks without a time limit until the load command has been answered, then picks up the scene
// from the core. A null return covers three cases: no core, a failed wait and a nonzero result
// from the load.
CqglScene* CyqSvrCtrl::LoadLocalScene(const char* pszPath)
{
    if (!m_pCore) return nullptr;
    Log("Local Scene Loading %s", Text(pszPath));
    const int64_t nStart = KwClock().QueryPerformanceCounter();
    CyqRecord r(YQ_LOAD_LOCALSCENE, 144);
    // The path field takes 128 bytes from offset 16, which ends exactly at the record's 144. Bytes
    // 8 to 15 stay free, and their offset is what PushAndWait gets as its second argument.
    r.PutText(16, 128, pszPath);
    // The result is looked at after the wait has succeeded; the order of the two tests matters,
    // because before the reply m_nResult may still belong to an earlier command.
    if (PushAndWait(r, 8, 0, INFINITE, "LoadLocalScene") != WAIT_OBJECT_0 || m_pCore->m_nResult != 0) {
        Log("**Cannot load %s", Text(pszPath));
        return nullptr;
    }
    const int64_t nFrequency = KwClock().QueryPerformanceFrequency();
    // A frequency of 0 is replaced by 1 to keep the division defined. With 5000000 ticks at
    // 10000000 per second the line shows 0.50000000 sec.
    Log("Scene loaded. (%12.8f sec.)",
        double(KwClock().QueryPerformanceCounter() - nStart) / double(nFrequency ? nFrequency : 1));
    return m_pCore->m_pCurrentScene;
}

// Waits without a time limit for the delete command to be answered. The scene is named to the
// command by its place in the local table, so a pointer outside that table is refused before
// anything is queued.
int CyqSvrCtrl::DeleteScene(CqglScene* pScene)
{
    const int n = LocalIndex(pScene);
    // This is the one test before m_pCore is used below, so LocalIndex has to answer with a
    // negative number when there is no core as well as for an unknown scene.
    if (n < 0) {
        Log("**Invalid scene pointer.");
        return 0;
    }
    // The name is read from the table before the delete command goes out, while the entry still
    // belongs to this scene.
    Log("Scene delete %s", m_pCore->m_localSceneNames[n]);
    CyqRecord r(YQ_SCENE_DELETE, 24);
    r.Put<int32_t>(8, n).Put<uint8_t>(12, 1);
    // Success here means that the reply arrived; the command's m_nResult is not consulted, unlike
    // in LoadLocalScene.
    return PushAndWait(r, 16, 0, INFINITE, "DeleteScene") == WAIT_OBJECT_0 ? 1 : 0;
}

// Logs an error for a missing core as well as for a null scene, so it is not a silent probe for
// whether the server is running.
const char* CyqSvrCtrl::GetSceneName(CqglScene* pScene)
{
    if (!m_pCore || !pScene) {
        Log("**Invalid scene pointer.");
        return nullptr;
    }
    return SceneName(pScene);
}

// Answers 1 without a core too, so the return value does not tell whether a play request was
// queued.
int CyqSvrCtrl::Play()
{
    if (!m_pCore) return 1;
    Push(CyqRecord(YQ_PLAY_STREAMING, 8));
    Log("Play");
    return 1;
}

// Lets two frame waits pass before the pause request is queued. The labels pause-0 and pause-1
// tell the two waits apart.
int CyqSvrCtrl::Pause()
{
    if (!m_pCore) return 1;
    bool bTimedOut = false;
    int r = WaitFrame("pause-0", &bTimedOut);
    // The flag decides, not the value: WaitFrame's return value is passed on as it is, and after a
    // time-out no pause request is sent.
    if (bTimedOut) return r;
    r = WaitFrame("pause-1", &bTimedOut);
    if (bTimedOut) return r;
    Push(CyqRecord(YQ_PAUSE, 8));
    Log("Pause");
    return 1;
}

// Acts on the renderer directly instead of going through the command queue, so requests queued
// earlier may still be waiting when streaming is stopped. SetPreviewMode with 0 is the queued way
// to stop streaming.
int CyqSvrCtrl::Stop()
{
    if (!m_pCore) return 1;
    m_pCore->m_render.StopStreaming();
    m_pCore->m_bPaused = 1;
    Log("Stop");
    return 1;
}

// Waits for two frames in a row; a time-out in the first ends the call with that wait's value, and
// the second is not tried.
int CyqSvrCtrl::WaitRendering()
{
    if (!m_pCore) {
        Log("** Renderer is not initialized yet.(WaitRendering)");
        return 0;
    }
    Log("WaitRendering");
    // Shows how much of the command buffer is in use as the wait begins; a missing queue counts as
    // 0 bytes.
    Log("(commad buf using (write)%d bytes", m_pQueue ? m_pQueue->GetUsed() : 0);
    bool bTimedOut = false;
    const int r = WaitFrame("WaitRendering-0", &bTimedOut);
    if (bTimedOut) return r;
    return WaitFrame("WaitRendering-1", &bTimedOut);
}

// Sends a request for the next frame and waits for the frame-done event, where WaitRendering waits
// for frames without sending a request. The first time-out is tolerated with a warning, later ones
// are treated as errors.
int CyqSvrCtrl::WaitNextRendering()
{
    if (!m_pCore) {
        Log("** Renderer is not initialized yet.(WaitNextRendering)");
        return 0;
    }
    Log("WaitNextRendering");
    Log("(commad buf using (write)%d bytes", m_pQueue ? m_pQueue->GetUsed() : 0);
    CKwEvent* pDone = m_pCore->m_pFrameDone.get();
    if (pDone) pDone->ResetEvent();
    Push(CyqRecord(YQ_REQUESTNEXT, 8));
    bool bTimedOut = false;
    // The frame-done event was reset before the request went in, so a
    // frame that ends between the two is not missed.
    const int r = [&] {
        // Without an event there is nothing to wait on, so the answer is whether the renderer is
        // alive. The time-out flag stays false, and the check of m_bNextRequest after the wait
        // still runs.
        if (!pDone) return CheckAlive();
        if (pDone->Wait(m_dwFrameWait) == WAIT_OBJECT_0) return 1;
        bTimedOut = true;
        // The test reads the count before adding one. The time-out that finds 0 logs a warning and
        // returns 1, whatever CheckAlive says; one that finds 1 or more logs an error, writes a
        // dump and returns CheckAlive's answer.
        if (m_nTimeouts++ == 0) {
            Log("*First Rendering time out Warning.(%s)", "WaitNextRendering-0");
            CheckAlive();
            return 1;
        }
        Log("** Rendering time out.(%s)", "WaitNextRendering-0");
        Dump();
        return CheckAlive();
    }();
    // A request still marked as pending after a frame has ended may have missed that frame. This
    // is logged as a warning and leaves the return value alone; after a time-out the line is left
    // out, as the time-out has been logged already.
    if (!bTimedOut && m_pCore->m_bNextRequest) Log("*Next Renrering might be not done.(WaitNextRendering)");
    return r;
}

// The core keeps the pointer without owning the event, so the caller must keep the event alive for
// as long as the core may use it. Without a core the pointer is dropped, not remembered, so this
// has to be called once the core exists.
void CyqSvrCtrl::SetFrameStartEvent(CKwEvent* pEvent)
{
    if (m_pCore) m_pCore->m_pFrameStartEvent = pEvent;
}

void CyqSvrCtrl::SetFrameEndEvent(CKwEvent* pEvent)
{
    if (m_pCore) m_pCore->m_pFrameEndEvent = pEvent;
}

// Like the two event setters, this has no effect before the core exists and has to be called again
// for a new core.
void CyqSvrCtrl::SetFrameCallback(int (*pfn)(int))
{
    if (m_pCore) m_pCore->m_pfnFrameCallback = pfn;
}

// Sleeps on the calling thread while the trigger target is MAIN, the 0 that SetTriggerTarget
// stores. With NEXT it returns at once.
void CyqSvrCtrl::SleepIfMain(DWORD dwMilliseconds)
{
    if (m_nTriggerTarget == 0) Sleep(dwMilliseconds);
}

// A null descriptor sends the record with no field filled in, which is logged as switching the
// image off. A descriptor whose pixel pointer is null is logged the same way.
int CyqSvrCtrl::SetTestImage(const YQ_IMAGE_DESC* pImage)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSTI, 24);
    // The record carries the address of the pixels, not a copy, and the call does not wait. The
    // buffer must therefore stay valid after this function has returned.
    if (pImage) r.Put<int32_t>(8, pImage->nWidth).Put<int32_t>(12, pImage->nHeight).PutPointer(16, pImage->pPixels);
    Push(r);
    Log(pImage && pImage->pPixels ? "Test Image ON" : "Test Image OFF");
    return 1;
}

// Parameters and result travel through the core instead of the record: one slot for the
// parameters, one for the last handle. Creations must therefore run one at a time, each waiting
// for its reply before the next begins.
QGL_RENDER_TARGET* CyqSvrCtrl::CreateMemoryRenderer(const YQ_MR_PARAMS* pParams)
{
    if (!m_pCore || !pParams) return nullptr;
    // The core's record is read by the command; the reply says it is done.
    m_pCore->m_mrParams = *pParams;
    CyqRecord r(YQ_SYSCREATEMR, 16);
    if (PushAndWait(r, 8, 0, INFINITE, "CreateMemoryRenderer") != WAIT_OBJECT_0 || m_pCore->m_nResult != 0) {
        Log("**Cannot create memory renderer.");
        return nullptr;
    }
    // The handle is read after the reply, when the create command has finished and reported a
    // result of 0.
    QGL_RENDER_TARGET* h = m_pCore->m_hLastMemoryRenderer;
    Log("Create Memory Renderer %08x", Hex(h));
    return h;
}

// Waits without a time limit, so after a return of 1 the delete command has been answered with
// result 0 and the handle must not be used again.
int CyqSvrCtrl::DeleteMemoryRenderer(QGL_RENDER_TARGET* hRenderer)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSDELETEMR, 24);
    r.PutPointer(16, hRenderer);
    if (PushAndWait(r, 8, 0, INFINITE, "DeleteMemoryRenderer") != WAIT_OBJECT_0 || m_pCore->m_nResult != 0) {
        Log("**Cannot delete memory renderer.");
        return 0;
    }
    return 1;
}

// Waits until the start command has been answered. A failed wait and a nonzero result both give 0,
// with no message added here to tell them apart.
int CyqSvrCtrl::StartMemoryRenderer(QGL_RENDER_TARGET* hRenderer, int nFirst, int nLast, int nInterval)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSSTARTMR, 40);
    r.PutPointer(8, hRenderer).Put<int32_t>(16, nFirst).Put<int32_t>(20, nLast).Put<int32_t>(24, nInterval);
    if (PushAndWait(r, 32, 0, INFINITE, "StartMemoryRenderer") != WAIT_OBJECT_0 || m_pCore->m_nResult != 0) return 0;
    Log("Memory Render start.(%08x)", Hex(hRenderer));
    return 1;
}

// Reads the atomic counter directly, without a command or a wait, so it can be polled while a
// capture runs. A 0 can mean a missing core as well as index 0.
int CyqSvrCtrl::GetMemoryRendererFrameIndex() { return m_pCore ? m_pCore->m_nCaptureIndex.load() : 0; }

// Queues the stop and returns; the memory renderer may still be working when the caller gets its
// 1.
int CyqSvrCtrl::StopMemoryRenderer()
{
    if (!m_pCore) return 0;
    Push(CyqRecord(YQ_SYSSTOPMR, 8));
    Log("Memory Render stop.");
    return 1;
}

// A null scene is the way to unbind: the record goes out with whatever LocalIndex gives for null,
// and the log says UnbindScene. The return is 1 in each case, even without a core.
int CyqSvrCtrl::BindScene(int nChannel, CqglScene* pScene)
{
    if (!m_pCore) return 1;
    CyqRecord r(YQ_BINDSCENE2OUTCH, 32);
    // The channel is stored in one byte, so 0 to 255 arrive unchanged. The scene goes in as its
    // table index, not as a pointer.
    r.Put<uint8_t>(8, static_cast<uint8_t>(nChannel)).Put<int32_t>(12, LocalIndex(pScene)).Put<uint8_t>(16, 1);
    Push(r);
    if (pScene) Log("BindScene %s at Output ch.%d", SceneName(pScene), nChannel);
    else Log("UnbindScene at Output ch.%d", nChannel);
    return 1;
}

// Uses the same fields as BindScene, with nClearBefore added at offset 20. The larger command is a
// separate one, so a change to the common fields has to be made in both places.
int CyqSvrCtrl::AddBindScene(int nChannel, CqglScene* pScene, int nClearBefore)
{
    if (!m_pCore) return 1;
    CyqRecord r(YQ_ADDBINDSCENE2OUTCHEX, 32);
    r.Put<uint8_t>(8, static_cast<uint8_t>(nChannel)).Put<int32_t>(12, LocalIndex(pScene)).Put<uint8_t>(16, 1);
    r.Put<int32_t>(20, nClearBefore);
    Push(r);
    Log("Additional BindScene %s to Output ch.%d", pScene ? SceneName(pScene) : "", nChannel);
    return 1;
}

// Binding changes, this one, PopBinding and the two bind operations, all go through the command
// queue and none of them waits for a reply.
int CyqSvrCtrl::PushBinding()
{
    if (!m_pCore) return 0;
    Push(CyqRecord(YQ_PUSHBIND, 12));
    Log("Push scene binding.");
    return 1;
}

int CyqSvrCtrl::PopBinding()
{
    if (!m_pCore) return 0;
    Push(CyqRecord(YQ_POPBIND, 12));
    Log("Pop scene binding.");
    return 1;
}

// Switching on is queued and returns at once. Switching off waits for the reply, up to
// m_dwInputWait, so that a 1 tells the caller the rendering side has dealt with it.
int CyqSvrCtrl::ActivateInput(int nChannel, int bOn)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_ACTIVEINPUT, 24);
    r.Put<int32_t>(8, nChannel).Put<int32_t>(12, bOn ? 1 : 0);
    if (bOn) {
        Push(r);
        Log("ActivateInput ch.%d.", nChannel);
        return 1;
    }
    if (PushAndWait(r, 16, 0, m_dwInputWait, "ActivateInput") != WAIT_OBJECT_0) {
        Log("*Timeout error at ActivateInput(%d,FALSE)", nChannel);
        return 0;
    }
    Log("DeactivateInput ch.%d.", nChannel);
    return 1;
}

// The choice is kept in two places: in m_nTriggerTarget, which SleepIfMain reads on the caller's
// side, and in the record, which tells the rendering side. A target of 1 stores 1 and sends 1.
int CyqSvrCtrl::SetTriggerTarget(int nTarget)
{
    if (!m_pCore) return 0;
    if (nTarget == 0 || nTarget == 1) m_nTriggerTarget = nTarget;
    CyqRecord r(YQ_SETCURRENTCHBAG, 12);
    r.Put<int32_t>(8, nTarget == 1 ? 1 : 0);
    Push(r);
    if (nTarget == 0) Log("Set Trigger Target MAIN");
    else if (nTarget == 1) Log("Set Trigger Target NEXT");
    return 1;
}

int CyqSvrCtrl::ResetTrigger(CqglScene* pScene)
{
    if (!m_pCore) return 1;
    // Trigger commands carry the scene's pointer, where binding and deleting send a table index.
    // The scene must still exist when the queued command is read.
    CyqRecord r(YQ_SYSTRIGGERRESET, 16);
    r.PutPointer(8, pScene);
    Push(r);
    Log("Reset Trigger to scene %s", SceneName(pScene));
    return 1;
}

// Asks the renderer directly on the calling thread, without the queue, so commands still waiting
// there may not show in the answer. A null scene counts as having no groups.
int CyqSvrCtrl::GetAnimationGroupCount(CqglScene* pScene)
{
    return m_pCore && pScene ? m_pCore->m_render.GetAnimationGroupCount(pScene) : 0;
}

int CyqSvrCtrl::GetAnimationGroupValue(CqglScene* pScene, int nIndex)
{
    return m_pCore && pScene ? m_pCore->m_render.GetAnimationGroupValue(pScene, nIndex) : 0;
}

// The common path of the trigger operations, which test for a core before calling. The name
// decides the form: non-null sends the name record, null sends the shorter index record and nIndex
// counts. An empty name is still a name.
int CyqSvrCtrl::QueueTrigger(CqglScene* pScene, const char* pszName, int nIndex, float fFrom, float fTo,
                             float fSpeed)
{
    if (pszName) {
        CyqRecord r(YQ_SYSTRIGGER2PEREX, 288);
        // The name takes 256 bytes from offset 16, so the three floats follow at 272, 276 and 280
        // and end at 284 of the record's 288.
        r.PutPointer(8, pScene).PutText(16, 256, pszName);
        r.Put<float>(272, fFrom).Put<float>(276, fTo).Put<float>(280, fSpeed);
        Push(r);
    } else {
        CyqRecord r(YQ_SYSTRIGGER2PEREX_I, 32);
        r.PutPointer(8, pScene).Put<int32_t>(16, nIndex);
        r.Put<float>(20, fFrom).Put<float>(24, fTo).Put<float>(28, fSpeed);
        Push(r);
    }
    return 1;
}

// A plain trigger is the general one with fixed values: from 0 to 100 percent at speed 1. A null
// name is sent as an empty name, because null would select the index form.
int CyqSvrCtrl::TriggerByName(CqglScene* pScene, const char* pszName)
{
    if (!m_pCore) return 1;
    QueueTrigger(pScene, Text(pszName), 0, 0.0f, 100.0f, 1.0f);
    Log("Trigger %s to scene %s", Text(pszName), SceneName(pScene));
    return 1;
}

int CyqSvrCtrl::Trigger(CqglScene* pScene, int nIndex)
{
    if (!m_pCore) return 1;
    // The null name selects the index record in QueueTrigger.
    QueueTrigger(pScene, nullptr, nIndex, 0.0f, 100.0f, 1.0f);
    Log("Trigger %d to scene %s", nIndex, SceneName(pScene));
    return 1;
}

// Runs from the start to the given percentage at speed 1; 50 queues a range of 0 to 50. Values
// outside 0 to 100 are passed on as they are.
int CyqSvrCtrl::Trigger2PerByName(CqglScene* pScene, const char* pszName, float fPercent)
{
    if (!m_pCore) return 1;
    QueueTrigger(pScene, Text(pszName), 0, 0.0f, fPercent, 1.0f);
    Log("Trigger2Per %s(%8.5f%%) to scene %s", Text(pszName), fPercent, SceneName(pScene));
    return 1;
}

int CyqSvrCtrl::Trigger2Per(CqglScene* pScene, int nIndex, float fPercent)
{
    if (!m_pCore) return 1;
    QueueTrigger(pScene, nullptr, nIndex, 0.0f, fPercent, 1.0f);
    Log("Trigger2Per %d(%8.5f%%) to scene %s", nIndex, fPercent, SceneName(pScene));
    return 1;
}

// Passes start, end and speed on unchanged, with no range test here.
int CyqSvrCtrl::Trigger2PerExByName(CqglScene* pScene, const char* pszName, float fFrom, float fTo, float fSpeed)
{
    if (!m_pCore) return 1;
    QueueTrigger(pScene, Text(pszName), 0, fFrom, fTo, fSpeed);
    Log("Trigger2PerEx %s(%f%%-%f%%)(%f) to scene %s", Text(pszName), fFrom, fTo, fSpeed, SceneName(pScene));
    return 1;
}

int CyqSvrCtrl::Trigger2PerEx(CqglScene* pScene, int nIndex, float fFrom, float fTo, float fSpeed)
{
    if (!m_pCore) return 1;
    QueueTrigger(pScene, nullptr, nIndex, fFrom, fTo, fSpeed);
    Log("Trigger2PerEx %d(%f%%-%f%%)(%f) to scene %s", nIndex, fFrom, fTo, fSpeed, SceneName(pScene));
    return 1;
}

// Chooses between name and index record in the same way as QueueTrigger, with null meaning index.
// The name form ends at 276 and the index form at 24, in records of 280 and 24 bytes.
int CyqSvrCtrl::QueueTriggerScale(CqglScene* pScene, const char* pszName, int nIndex, float fScale)
{
    if (pszName) {
        CyqRecord r(YQ_SYSTRIGGERSCALE, 280);
        r.PutPointer(8, pScene).PutText(16, 256, pszName).Put<float>(272, fScale);
        Push(r);
    } else {
        CyqRecord r(YQ_SYSTRIGGERSCALE_I, 24);
        r.PutPointer(8, pScene).Put<int32_t>(16, nIndex).Put<float>(20, fScale);
        Push(r);
    }
    return 1;
}

int CyqSvrCtrl::TriggerScaleByName(CqglScene* pScene, const char* pszName, float fScale)
{
    if (!m_pCore) return 1;
    QueueTriggerScale(pScene, Text(pszName), 0, fScale);
    Log("TriggerScale %s(%f) to scene %s", Text(pszName), fScale, SceneName(pScene));
    return 1;
}

int CyqSvrCtrl::TriggerScale(CqglScene* pScene, int nIndex, float fScale)
{
    if (!m_pCore) return 1;
    QueueTriggerScale(pScene, nullptr, nIndex, fScale);
    Log("TriggerScale %d(%f) to scene %s", nIndex, fScale, SceneName(pScene));
    return 1;
}

// Asks through the queue and waits up to m_dwStatusWait for the answer. The caller gets 0 without
// a core and -1 on a time-out; otherwise the value comes back from offset 288 of the record.
int CyqSvrCtrl::GetTriggerStatusByName(CqglScene* pScene, const char* pszName)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSTRGSTS, 296);
    // Both status queries use one command. This form fills the name at 28 and leaves the index at
    // 24 unset; the index form does the reverse, so the layout must stay the same in both.
    r.PutPointer(16, pScene).PutText(28, 256, Text(pszName));
    int32_t n = -1;
    if (PushAndWait(r, 8, 288, m_dwStatusWait, "GetTriggerStatus", &n) != WAIT_OBJECT_0) {
        Log("**Timeout error at GetTriggerStatus %s scene %08x", Text(pszName), Hex(pScene));
        return -1;
    }
    // Swaps in the new status and logs when it differs from the previous one, which keeps a
    // polling caller from filling the log. From the starting 0, the answers 0, 1, 1, 0 produce two
    // lines: one for the 1 and one for the last 0.
    if (s_nLastTriggerStatusByName.exchange(n) != n)
        Log("Ret triggerStatus %d :(trigger %s scene %08x)", n, Text(pszName), Hex(pScene));
    return n;
}

// Same waits and return values as the query by name, with the trigger given by its index.
int CyqSvrCtrl::GetTriggerStatus(CqglScene* pScene, int nIndex)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSTRGSTS, 296);
    r.PutPointer(16, pScene).Put<int32_t>(24, nIndex);
    int32_t n = -1;
    if (PushAndWait(r, 8, 288, m_dwStatusWait, "GetTriggerStatus", &n) != WAIT_OBJECT_0) {
        Log("**Timeout error at GetTriggerStatus %d scene %08x", nIndex, Hex(pScene));
        return -1;
    }
    if (s_nLastTriggerStatus.exchange(n) != n)
        Log("Ret triggerStatus %d :(trigger index %d scene %08x)", n, nIndex, Hex(pScene));
    return n;
}

// Calls the renderer directly, so the reversal does not line up behind triggers still in the
// queue. A negative answer means failure and becomes 0; the last parameter is not used.
int CyqSvrCtrl::ReverseTriggerByName(CqglScene* pScene, const char* pszName, intptr_t)
{
    if (!m_pCore) return 0;
    if (m_pCore->m_render.ReverseAnimationGroupByName(pScene, Text(pszName)) < 0) {
        Log("**Cannot ReverseTrigger %s in %s", Text(pszName), SceneName(pScene));
        return 0;
    }
    return 1;
}

int CyqSvrCtrl::ReverseTrigger(CqglScene* pScene, int nIndex, intptr_t)
{
    if (!m_pCore) return 0;
    if (m_pCore->m_render.ReverseAnimationGroupByIndex(pScene, nIndex) < 0) {
        Log("**Cannot ReverseTrigger %d in %s", nIndex, SceneName(pScene));
        return 0;
    }
    return 1;
}

// Takes its range as whole numbers and has no speed, where Trigger2PerEx takes percentages as
// floats. The values are stored as int32 at 272 and 276, so the two commands cannot share a record
// layout.
int CyqSvrCtrl::Trigger2ByName(CqglScene* pScene, const char* pszName, int nFrom, int nTo)
{
    if (!m_pCore) return 1;
    CyqRecord r(YQ_TRIGGER2_EX, 280);
    r.PutPointer(8, pScene).PutText(16, 256, Text(pszName)).Put<int32_t>(272, nFrom).Put<int32_t>(276, nTo);
    Push(r);
    Log("Trigger2 %s(%d-%d) to scene %s", Text(pszName), nFrom, nTo, SceneName(pScene));
    return 1;
}

int CyqSvrCtrl::Trigger2(CqglScene* pScene, int nIndex, int nFrom, int nTo)
{
    if (!m_pCore) return 1;
    CyqRecord r(YQ_TRIGGER2_EX_I, 32);
    r.PutPointer(8, pScene).Put<int32_t>(16, nIndex).Put<int32_t>(20, nFrom).Put<int32_t>(24, nTo);
    Push(r);
    Log("Trigger2 %d(%d-%d) to scene %s", nIndex, nFrom, nTo, SceneName(pScene));
    return 1;
}

// Returns the number the command writes into the record at offset 32. A missing core, a count
// below 1 and a time-out all give 0.
int CyqSvrCtrl::Trigger3Ex(int nCount, YQ_TRIGGER3EX_ENTRY* pEntries)
{
    if (!m_pCore) return 0;
    if (nCount <= 0) {
        Log("** Invalid count=%d in Trigger3Ex", nCount);
        return 0;
    }
    Log("Trigger3Ex count=%d info=%08x", nCount, Hex(pEntries));
    CyqRecord r(YQ_SYSTRIGGER3EX, 40);
    // The address of the entries is sent, not their contents, so the array has to stay in place
    // until the command has been answered. A time-out does not confirm that the command is
    // finished with it.
    r.Put<int32_t>(8, nCount).PutPointer(16, pEntries);
    int32_t n = 0;
    if (PushAndWait(r, 24, 32, m_dwInputWait, "Trigger3Ex", &n) != WAIT_OBJECT_0) {
        Log("**Timeout error at Trigger3Ex");
        return 0;
    }
    return n;
}

int CyqSvrCtrl::GetImageCount(CqglScene* pScene) { return m_pCore ? m_pCore->m_render.GetImageCount(pScene) : 0; }

QGL_IMAGE_ENTRY* CyqSvrCtrl::GetImageEntry(CqglScene* pScene, int nIndex)
{
    return m_pCore ? m_pCore->m_render.GetImageEntry(pScene, nIndex) : nullptr;
}

// Makes a pair of methods for one image query, one finding the image by tag and one by index. A
// missing core or image returns an empty TYPE, which is 0 for int and null for a pointer. MISSING
// is used by the tag form and needs a %s for the tag.
#define YQ_IMAGE_QUERY(NAME, QUERY, MISSING, TYPE)                                                                \
    TYPE CyqSvrCtrl::NAME##ByName(CqglScene* pScene, const char* pszTag)                                          \
    {                                                                                                             \
        if (!m_pCore) return {};                                                                                  \
        QGL_IMAGE_ENTRY* p = ImageByName(pScene, Text(pszTag), MISSING);                                          \
        if (!p) return {};                                                                                        \
        return m_pCore->m_render.QUERY(p);                                                                        \
    }                                                                                                             \
    TYPE CyqSvrCtrl::NAME(CqglScene* pScene, int nIndex)                                                          \
    {                                                                                                             \
        if (!m_pCore) return {};                                                                                  \
        QGL_IMAGE_ENTRY* p = ImageByIndex(pScene, nIndex);                                                        \
        if (!p) return {};                                                                                        \
        return m_pCore->m_render.QUERY(p);                                                                        \
    }

// The queries differ in the renderer function they call and in the message for an unknown tag.
// They run on the calling thread without the queue; GetImageText is the one that returns a
// pointer.
YQ_IMAGE_QUERY(GetImageWidth, QueryImageWidth, "**Image index %s is not defined .", int)
YQ_IMAGE_QUERY(GetImageHeight, QueryImageHeight, "**Image index %s is not defined .", int)
YQ_IMAGE_QUERY(GetImageSubX, QueryImageSubX, "**Image index %s is not defined .", int)
YQ_IMAGE_QUERY(GetImageSubY, QueryImageSubY, "**Image index %s is not defined .", int)
YQ_IMAGE_QUERY(GetImageText, QueryImageText, "**Image %s is not defined .", void*)
YQ_IMAGE_QUERY(GetImageTextureValue, QueryImageTextureValue, "**Image %s is not defined .", int)
#undef YQ_IMAGE_QUERY

int CyqSvrCtrl::HasSubImageByName(CqglScene* pScene, const char* pszTag)
{
    // A 0 may mean that there is no core, that the tag is unknown, or that the renderer itself
    // answered 0; the log message separates the second case.
    if (!m_pCore) return 0;
    QGL_IMAGE_ENTRY* p = ImageByName(pScene, Text(pszTag), "**Image index %s is not defined .");
    return p ? m_pCore->m_render.QueryImageHasSub(p) : 0;
}

int CyqSvrCtrl::HasSubImage(CqglScene* pScene, int nIndex)
{
    if (!m_pCore) return 0;
    QGL_IMAGE_ENTRY* p = ImageByIndex(pScene, nIndex);
    return p ? m_pCore->m_render.QueryImageHasSub(p) : 0;
}

// Common path for drawing into an image, used once the caller has checked the core. Here 0 means
// success, the reverse of the public operations. Any other value is a failure, and pTimedOut tells
// a late reply from a refused draw.
int CyqSvrCtrl::DrawToImageTag(CqglScene* pScene, const char* pszTag, const void* pPixels, int x, int y,
                               int nWidth, int nHeight, bool* pTimedOut)
{
    const int nIndex = LocalIndex(pScene);
    CyqRecord r(YQ_DRAWTOIMAGE, 304);
    // The index is cut to one byte, so -1 would become 255; the test for a negative index further
    // down returns before such a record can be sent. The tag takes 256 bytes from 10 to 265, and
    // the next number starts at 268 to stay aligned.
    r.Put<uint8_t>(8, static_cast<uint8_t>(nIndex)).Put<uint8_t>(9, 1).PutText(10, 256, pszTag);
    r.Put<int32_t>(268, x).Put<int32_t>(272, y).PutPointer(280, pPixels);
    r.Put<int32_t>(288, nWidth).Put<int32_t>(292, nHeight);
    *pTimedOut = false;
    // A scene outside the local table would select the wrong entry: it is
    // not drawn to.
    if (nIndex < 0) return 1;
    // The record holds the address of the caller's pixels, and waiting for the reply is what lets
    // the caller reuse the buffer after a successful draw. A time-out gives no such assurance.
    if (PushAndWait(r, 296, 0, m_dwDrawWait, "DrawToImage") != WAIT_OBJECT_0) {
        *pTimedOut = true;
        return 1;
    }
    return m_pCore->m_nResult;
}

// Turns DrawToImageTag's 0 for success into 1 and any failure into 0, and picks the log line by
// the time-out flag.
int CyqSvrCtrl::DrawToImageByName(CqglScene* pScene, const char* pszTag, const void* pPixels, int x, int y,
                                  int nWidth, int nHeight)
{
    if (!m_pCore) return 0;
    bool bTimedOut = false;
    if (DrawToImageTag(pScene, Text(pszTag), pPixels, x, y, nWidth, nHeight, &bTimedOut) != 0) {
        if (bTimedOut) Log("**Timeout error at draw to image %s scene %08x", Text(pszTag), Hex(pScene));
        else Log("**Cannot draw to image %s", Text(pszTag));
        return 0;
    }
    return 1;
}

// The draw command knows images by tag, so the index is first translated into the entry's tag, and
// then the same path as the draw by name is taken.
int CyqSvrCtrl::DrawToImage(CqglScene* pScene, int nIndex, const void* pPixels, int x, int y, int nWidth,
                            int nHeight)
{
    if (!m_pCore) return 0;
    // The entry begins with the tag name.
    const auto* pEntry = reinterpret_cast<const char*>(m_pCore->m_render.GetImageEntry(pScene, nIndex));
    // The zero-filled buffer and the copy of at most 255 characters keep the tag terminated even
    // when it is cut.
    char szTag[256] = {};
    if (pEntry) std::strncpy(szTag, pEntry, sizeof szTag - 1);
    bool bTimedOut = false;
    // A missing entry skips the draw altogether; the flag then stays false, so the log reports a
    // failed draw and not a time-out.
    if (!pEntry || DrawToImageTag(pScene, szTag, pPixels, x, y, nWidth, nHeight, &bTimedOut) != 0) {
        if (bTimedOut) Log("**Timeout error at draw to image %d scene %08x", nIndex, Hex(pScene));
        else Log("**Cannot draw to image index %d", nIndex);
        return 0;
    }
    return 1;
}

// Needs a core and a non-null tag, both arranged by its two callers, as the tag goes straight into
// the log line.
int CyqSvrCtrl::QueueAux(CqglScene* pScene, const char* pszTag, int nAux)
{
    CyqRecord r(YQ_AUXASSIGN, 276);
    // The tag field starts right after the single byte at 12 and takes 259 bytes, so it ends at
    // 272, where the channel number follows on an aligned offset.
    r.Put<int32_t>(8, LocalIndex(pScene)).Put<uint8_t>(12, 1).PutText(13, 259, pszTag).Put<int32_t>(272, nAux);
    Push(r);
    Log("ChangeAUXAssign %s(%08x) to AUX%dCH.", pszTag, Hex(pScene), nAux);
    return 1;
}

int CyqSvrCtrl::ChangeAuxAssignByName(CqglScene* pScene, const char* pszTag, int nAux)
{
    if (!m_pCore) return 1;
    return QueueAux(pScene, Text(pszTag), nAux);
}

int CyqSvrCtrl::ChangeAuxAssign(CqglScene* pScene, int nIndex, int nAux)
{
    if (!m_pCore) return 1;
    // The record has a field for the tag but none for the image index, so the tag is looked up
    // here.
    const auto* pEntry = reinterpret_cast<const char*>(m_pCore->m_render.GetImageEntry(pScene, nIndex));
    char szTag[256] = {};
    if (pEntry) std::strncpy(szTag, pEntry, sizeof szTag - 1);
    return QueueAux(pScene, szTag, nAux);
}

// The matrix is applied by the renderer during this call and is not queued, so it can take effect
// before commands sent earlier.
int CyqSvrCtrl::SetImageMatrixByName(CqglScene* pScene, const char* pszTag, const float* pMatrix16)
{
    if (!m_pCore) return 0;
    QGL_IMAGE_ENTRY* p = ImageByName(pScene, Text(pszTag), "**Image index %s is not defined .");
    if (!p) return 0;
    m_pCore->m_render.ApplyImageMatrix(p, pMatrix16);
    return 1;
}

int CyqSvrCtrl::SetImageMatrix(CqglScene* pScene, int nIndex, const float* pMatrix16)
{
    if (!m_pCore) return 0;
    QGL_IMAGE_ENTRY* p = ImageByIndex(pScene, nIndex);
    if (!p) return 0;
    m_pCore->m_render.ApplyImageMatrix(p, pMatrix16);
    return 1;
}

// Refuses a missing descriptor or missing pixels before anything is queued, so the input keeps
// what it had.
int CyqSvrCtrl::SetAnimationClip(int nChannel, const YQ_CLIP_DESC* pClip, int nArgument, int nValue)
{
    if (!m_pCore) return 0;
    if (!pClip || !pClip->pPixels) {
        Log("**NULL pointer is set at SMI ch=%d.", nChannel);
        return 0;
    }
    CyqRecord r(YQ_SETANIMIMAGE, 40);
    r.Put<int32_t>(8, nChannel).Put<int32_t>(12, pClip->nWidth).Put<int32_t>(16, pClip->nHeight);
    // Size and frame count are copied, but the pixels are passed by address and the call does not
    // wait. The frames must stay in memory after the return.
    r.Put<int32_t>(20, pClip->nFrames).PutPointer(24, pClip->pPixels).Put<int32_t>(32, nArgument);
    r.Put<int32_t>(36, nValue);
    Push(r);
    Log("Set SMIAnimation to Input CH%d.(Buffer &H%08x)", nChannel, Hex(pClip->pPixels));
    return 1;
}

// The last two parameters stand in the opposite order to those of SetAnimationClip, so a call
// copied from one to the other needs them swapped. In both records each value goes to a fixed
// offset of its own.
int CyqSvrCtrl::SetMovieClip(int nChannel, const char* pszPath, int nValue, int nArgument)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SETCLIP, 148);
    r.Put<int32_t>(8, nChannel).PutText(12, 128, pszPath).Put<int32_t>(140, nValue).Put<int32_t>(144, nArgument);
    Push(r);
    Log("Set MovieClip to Input CH%d.(%s)", nChannel, Text(pszPath));
    return 1;
}

// Shares its command and its 28-byte layout with StopClip; a change to the fields here affects
// both.
int CyqSvrCtrl::PlayClip(int nChannel, int nValue, float fA, float fB, float fC)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_PLAYCLIP, 28);
    r.Put<int32_t>(8, nChannel).Put<int32_t>(12, nValue).Put<float>(16, fA).Put<float>(20, fB).Put<float>(24, fC);
    Push(r);
    Log("PlayClip to Input CH%d", nChannel);
    return 1;
}

// A time-out returns 0, just as a status of 0 does, so the log line is what tells them apart.
int CyqSvrCtrl::GetClipStatus(int nChannel, int nValue)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSCLIPSTS, 32);
    r.Put<int32_t>(16, nChannel).Put<int32_t>(20, nValue);
    int32_t n = 0;
    if (PushAndWait(r, 8, 24, m_dwStatusWait, "GetClipStatus", &n) != WAIT_OBJECT_0) {
        Log("**Timeout error at GetClipStatus from %d ch.", nChannel);
        return 0;
    }
    if (s_nLastClipStatus.exchange(n) != n) Log("Ret ClipStatus %d :(ch %d)", n, nChannel);
    return n;
}

// There is no separate stop command: the play command goes out with the channel and a 1.0 at
// offset 24, the place where PlayClip puts fC.
int CyqSvrCtrl::StopClip(int nChannel)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_PLAYCLIP, 28);
    r.Put<int32_t>(8, nChannel).Put<float>(24, 1.0f);
    Push(r);
    Log("Stop Clip to Input CH%d.", nChannel);
    return 1;
}

// A second entry to the same operation; any change to DrawToImageByName shows here as well.
int CyqSvrCtrl::DrawToImageByNameAgain(CqglScene* pScene, const char* pszTag, const void* pPixels, int x, int y,
                                       int nWidth, int nHeight)
{
    return DrawToImageByName(pScene, pszTag, pPixels, x, y, nWidth, nHeight);
}

// ---- image-strip animations

int32_t CyqSvrCtrl::SetDITAnimation(const YQ_DIT_STRIP* pStrip, CqglScene* pScene, const char* pszTag, int x, int y,
                                    int nFrame, int nMode)
{
    if (!m_pCore) return 0;
    // The strip is dereferenced after both pointers have been tested. A handle of 0 stands for
    // failure, whether the table refused or a pointer was null.
    const int32_t h = pStrip && pScene ? m_dit.Set(*pStrip, pScene, Text(pszTag), x, y, nFrame, nMode) : 0;
    if (!h) {
        Log("**Cannot set DIT animation to %s.", Text(pszTag));
        return 0;
    }
    Log("Set DIT animation 0x%08x to %s", h, Text(pszTag));
    return h;
}

// Works on the strip table directly, without the queue. The handle may be the table's kAll, which
// addresses all strips and has its own log line.
int CyqSvrCtrl::PlayDITAnimation(int32_t hDit, int nFirst, int nLast, int nLoops, float fStep)
{
    if (!m_pCore) return 0;
    if (!m_dit.Play(hDit, nFirst, nLast, nLoops, fStep)) {
        Log("**Cannot play DIT animation 0x%08x.", hDit);
        return 0;
    }
    if (hDit == CyqDitTable::kAll) Log("Play ALL DIT animation.");
    else Log("Play DIT animation 0x%08x.", hDit);
    return 1;
}

// Unlike Play and Stop this goes through the queue and waits up to m_dwStatusWait. Without a core
// the answer is -1, on a time-out 0, and otherwise the value the command wrote at offset 24.
int CyqSvrCtrl::GetDITStatus(int32_t hDit, int nKind)
{
    if (!m_pCore) return -1;
    CyqRecord r(YQ_SYSDITSTS, 32);
    r.Put<int32_t>(16, hDit).Put<int32_t>(20, nKind);
    int32_t n = -1;
    if (PushAndWait(r, 8, 24, m_dwStatusWait, "GetDITStatus", &n) != WAIT_OBJECT_0) {
        Log("**Timeout error at GetDITStatus from hdti=%08x.", hDit);
        return 0;
    }
    return n;
}

// Accepts kAll in the same way as PlayDITAnimation; 0 means that there is no core or that the
// table refused the handle.
int CyqSvrCtrl::StopDITAnimation(int32_t hDit)
{
    if (!m_pCore) return 0;
    if (!m_dit.Stop(hDit)) {
        Log("**Cannot stop DIT animation 0x%08x.", hDit);
        return 0;
    }
    if (hDit == CyqDitTable::kAll) Log("Stop ALL DIT animation.");
    else Log("Stop DIT animation 0x%08x", hDit);
    return 1;
}

int CyqSvrCtrl::CloseDITAnimation(int32_t hDit)
{
    if (!m_pCore) return 0;
    // The table gets the log function and this server as its context, so what it reports while
    // closing appears in this server's log. The two belong together, because DitLog casts the
    // context back to this class.
    if (!m_dit.Close(hDit, DitLog, this)) {
        Log("**Cannot close DIT animation 0x%08x.", hDit);
        return 0;
    }
    Log("Close DIT animation 0x%08x", hDit);
    return 1;
}

// ---- characters, attributes, shapes

int CyqSvrCtrl::GetCharacterCount(CqglScene* pScene)
{
    // The character lookups hand the scene to the renderer as it is, null included, while those
    // for attributes, shapes and cameras answer null or 0 for a null scene themselves.
    return m_pCore ? m_pCore->m_render.GetCharacterCount(pScene) : 0;
}

QGL_CHARACTER_ENTRY* CyqSvrCtrl::GetCharacterEntry(CqglScene* pScene, int nIndex)
{
    return m_pCore ? m_pCore->m_render.GetCharacterEntry(pScene, nIndex) : nullptr;
}

CqglVirtualCharacter* CyqSvrCtrl::GetCharacterByName(CqglScene* pScene, const char* pszName)
{
    return m_pCore ? m_pCore->m_render.GetCharacterByName(pScene, Text(pszName)) : nullptr;
}

CqglVirtualCharacter* CyqSvrCtrl::GetCharacterByIndex(CqglScene* pScene, int nIndex)
{
    return m_pCore ? m_pCore->m_render.GetCharacterByIndex(pScene, nIndex) : nullptr;
}

// Queues both pointers and returns; both characters must still exist when the command is read.
int CyqSvrCtrl::ReplaceCharacter(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pReplacement)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_REPLACECHAR, 24);
    r.PutPointer(8, pCharacter).PutPointer(16, pReplacement);
    Push(r);
    Log("Character replace 0x%08x to 0x%08x", Hex(pCharacter), Hex(pReplacement));
    return 1;
}

int CyqSvrCtrl::TriggerCharacter(CqglVirtualCharacter* pCharacter, int nIndex)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_CHARTRIGGER, 24);
    r.PutPointer(8, pCharacter).Put<int32_t>(16, nIndex);
    Push(r);
    Log("Trigger %d to Character 0x%08x", nIndex, Hex(pCharacter));
    return 1;
}

int CyqSvrCtrl::SetCharacterOffset(CqglVirtualCharacter* pCharacter, float px, float py, float pz, float rx,
                                   float ry, float rz, float sx, float sy, float sz)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSCHAROFFSET, 56);
    r.PutPointer(8, pCharacter);
    const float v[9] = {px, py, pz, rx, ry, rz, sx, sy, sz};
    // Nine floats follow the pointer in the order of the parameters, from 16 up to the last one at
    // 16 + 4 * 8 = 48, which ends at 52 of the record's 56 bytes.
    for (int i = 0; i < 9; ++i) r.Put<float>(16 + 4 * i, v[i]);
    Push(r);
    Log("Character offset 0x%08x", Hex(pCharacter));
    return 1;
}

// Waits for a command-done signal before reading, so that the information reflects commands sent
// before the call.
void* CyqSvrCtrl::GetCharacterInfoAfterCommands(CqglVirtualCharacter* pCharacter)
{
    if (!m_pCore) return nullptr;
    if (CKwEvent* p = m_pCore->m_pCommandDone.get()) {
        // The event is cleared first, or a signal left over from an earlier command would end the
        // wait at once. The outcome of the wait is not used: after m_dwInputWait without a signal
        // the information is read anyway.
        p->ResetEvent();
        p->Wait(m_dwInputWait);
    }
    return m_pCore->m_render.GetCharacterInfo(pCharacter);
}

int CyqSvrCtrl::SetGrid(float ox, float oy, float oz, float xLength, float xx, float xy, float xz, float yLength,
                        float yx, float yy, float yz)
{
    if (!m_pCore) return 0;
    // The order of this array is the layout of the record: origin, then length and direction of
    // the x axis, then the same for y. The eleventh float lies at 8 + 4 * 10 = 48 and ends exactly
    // at 52, so a further value needs a larger record.
    const float v[11] = {ox, oy, oz, xLength, xx, xy, xz, yLength, yx, yy, yz};
    CyqRecord r(YQ_SYSSETGRID, 52);
    for (int i = 0; i < 11; ++i) r.Put<float>(8 + 4 * i, v[i]);
    Push(r);
    Log("Set grid location o:(%f,%f,%f) ax:%f(%f,%f,%f) ay:%f(%f,%f,%f)", ox, oy, oz, xLength, xx, xy, xz, yLength,
        yx, yy, yz);
    return 1;
}

// Queues the placement with the trigger given by name. The name fills 16 to 271, then bEnd and
// four floats end at 292 of the record's 296 bytes.
int CyqSvrCtrl::SetCharPosOnGridByName(CqglVirtualCharacter* pCharacter, const char* pszTrigger, int bEnd, float a,
                                       float b, float c, float d)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSSETCHARPOSONGRID_N, 296);
    r.PutPointer(8, pCharacter).PutText(16, 256, pszTrigger).Put<int32_t>(272, bEnd);
    r.Put<float>(276, a).Put<float>(280, b).Put<float>(284, c).Put<float>(288, d);
    Push(r);
    // Both formats take the same arguments in the same order and must be changed together. Any
    // nonzero bEnd is logged as the end position.
    Log(bEnd ? "Set char %08x position on the grid p:(%f,%f)x(%f,%f) TRG:%s at end pos."
             : "Set char %08x position on the grid p:(%f,%f)x(%f,%f) TRG:%s at start pos.",
        Hex(pCharacter), a, b, c, d, Text(pszTrigger));
    return 1;
}

// The index form is a command of its own with a shorter record, and its offsets differ from the
// name form from 16 onwards.
int CyqSvrCtrl::SetCharPosOnGrid(CqglVirtualCharacter* pCharacter, int nTrigger, int bEnd, float a, float b,
                                 float c, float d)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSSETCHARPOSONGRID, 40);
    r.PutPointer(8, pCharacter).Put<int32_t>(16, nTrigger).Put<int32_t>(20, bEnd);
    r.Put<float>(24, a).Put<float>(28, b).Put<float>(32, c).Put<float>(36, d);
    Push(r);
    Log(bEnd ? "Set char %08x position on the grid p:(%f,%f)x(%f,%f) TRG:%d at end pos."
             : "Set char %08x position on the grid p:(%f,%f)x(%f,%f) TRG:%d at start pos.",
        Hex(pCharacter), a, b, c, d, nTrigger);
    return 1;
}

int CyqSvrCtrl::GetAttributeCount(CqglScene* pScene)
{
    // A null scene gives 0 without a call to the renderer; the same test guards the other
    // attribute, shape and camera lookups.
    return m_pCore && pScene ? m_pCore->m_render.GetAttributeCount(pScene) : 0;
}

QGL_ATTRIBUTE_ENTRY* CyqSvrCtrl::GetAttributeEntry(CqglScene* pScene, int nIndex)
{
    return m_pCore && pScene ? m_pCore->m_render.GetAttributeEntry(pScene, nIndex) : nullptr;
}

CqglVirtualAttribute* CyqSvrCtrl::GetAttributeByIndex(CqglScene* pScene, int nIndex)
{
    return m_pCore && pScene ? m_pCore->m_render.GetAttributeByIndex(pScene, nIndex) : nullptr;
}

CqglVirtualAttribute* CyqSvrCtrl::GetAttributeByName(CqglScene* pScene, const char* pszName)
{
    return m_pCore && pScene ? m_pCore->m_render.GetAttributeByName(pScene, Text(pszName)) : nullptr;
}

// The four offsets are queued as given, without limits. SetEmissionColorOffset uses the same
// layout under another command, so the two records should change together.
int CyqSvrCtrl::SetBaseColorOffset(CqglVirtualAttribute* pAttribute, float h, float s, float v, float a)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSSETBASECOLOROFFSET, 32);
    r.PutPointer(8, pAttribute).Put<float>(16, h).Put<float>(20, s).Put<float>(24, v).Put<float>(28, a);
    Push(r);
    Log("SetBaseColorOffset (h:%f s:%f, v:%f, a:%f) %08x", h, s, v, a, Hex(pAttribute));
    return 1;
}

int CyqSvrCtrl::SetEmissionColorOffset(CqglVirtualAttribute* pAttribute, float h, float s, float v, float a)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSSETEMISSIONCOLOROFFSET, 32);
    r.PutPointer(8, pAttribute).Put<float>(16, h).Put<float>(20, s).Put<float>(24, v).Put<float>(28, a);
    Push(r);
    Log("SetEmissionColorOffset (h:%f s:%f, v:%f, a:%f) %08x", h, s, v, a, Hex(pAttribute));
    return 1;
}

int CyqSvrCtrl::GetShapeCount(CqglScene* pScene)
{
    return m_pCore && pScene ? m_pCore->m_render.GetShapeCount(pScene) : 0;
}

QGL_NAMED_ENTRY* CyqSvrCtrl::GetShapeEntry(CqglScene* pScene, int nIndex)
{
    return m_pCore && pScene ? m_pCore->m_render.GetShapeEntry(pScene, nIndex) : nullptr;
}

CqglVirtualShape* CyqSvrCtrl::GetShapeByName(CqglScene* pScene, const char* pszName)
{
    return m_pCore && pScene ? m_pCore->m_render.GetShapeByName(pScene, Text(pszName)) : nullptr;
}

CqglVirtualShape* CyqSvrCtrl::GetShapeByIndex(CqglScene* pScene, int nIndex)
{
    return m_pCore && pScene ? m_pCore->m_render.GetShapeByIndex(pScene, nIndex) : nullptr;
}

// Needs a shape, because the record addresses the target by its pointer. The font comes before the
// text in the record, the reverse of the parameter order: font from 16 to 79, text from 80 to 335.
int CyqSvrCtrl::ReplaceFont3D(CqglVirtualShape* pShape, const char* pszText, const char* pszFont, int nCodeA,
                              int nCodeB, int bFlag)
{
    if (!m_pCore) return 0;
    if (!pShape) {
        Log("**invalid shape pointer %08x", Hex(pShape));
        return 0;
    }
    CyqRecord r(YQ_SYSDRAWTEXT3D, 344);
    r.PutPointer(8, pShape).PutText(16, 64, pszFont).PutText(80, 256, pszText);
    // Packs two codes and a flag into one number: 1 and 2 with the flag give 0x0102 + 0x1000 =
    // 0x1102. The parts stay separate while nCodeB is 0 to 255 and nCodeA is 0 to 15; an nCodeA of
    // 16 would already reach the flag's bit.
    r.Put<int32_t>(336, ((nCodeA << 8) | nCodeB) + (bFlag ? 0x1000 : 0));
    Push(r);
    Log("ReplaceFont3D %08x", Hex(pShape));
    return 1;
}

// ---- outputs

int CyqSvrCtrl::ShowFps(int bOn, intptr_t nA, intptr_t nB)
{
    if (!m_pCore) return 1;
    // Goes straight to the renderer and not through the queue.
    m_pCore->m_render.SetFpsDisplay(bOn, nA, nB);
    Log(bOn ? "FPS On" : "FPS Off");
    return 1;
}

// Preview sends the same record as Play. Output mode queues a stop of the streaming, which takes
// its turn among the other commands, where Stop acts at once.
int CyqSvrCtrl::SetPreviewMode(int bPreview)
{
    if (!m_pCore) return 0;
    if (bPreview) {
        Push(CyqRecord(YQ_PLAY_STREAMING, 8));
        Log("Enter Preview Mode");
    } else {
        Push(CyqRecord(YQ_STOP_STREAMING, 8));
        Log("Enter Output Mode");
    }
    return 1;
}

int CyqSvrCtrl::SetSystemClearColor(int nChannel, float r, float g, float b, float a)
{
    if (!m_pCore) return 0;
    // Channels count from 1 for the caller and from 0 in the core's array, so both ends are tested
    // before 1 is subtracted.
    if (nChannel < 1 || nChannel > CyqSvrCore::kChannels) {
        Log("**SetSystemColor failed");
        return 0;
    }
    uint8_t* p = m_pCore->m_channels[nChannel - 1].clearColour;
    const float v[4] = {r, g, b, a};
    // Scales each part to a byte and drops the fraction: 0.5 becomes 127 and 1.0 becomes 255. The
    // parts must lie between 0 and 1, as 1.5 gives 382, of which the byte keeps 126.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<int>(v[i] * 255.0f));
    Log("Set System Clear Color (%f,%f,%f,%f) to Out.CH.%d", r, g, b, a, nChannel);
    return 1;
}

int CyqSvrCtrl::SetSystemClearMode(int nChannel, int bForce)
{
    if (!m_pCore) return 0;
    if (nChannel < 1 || nChannel > CyqSvrCore::kChannels) {
        Log("**SystemClear failed");
        return 0;
    }
    // The value is stored in the core directly, without a command; any nonzero value is logged as
    // the forced clear.
    m_pCore->m_channels[nChannel - 1].nClearMode = bForce;
    Log(bForce ? "Use force system clear to Out.CH.%d" : "Use scene clear to Out.CH.%d", nChannel);
    return 1;
}

// Two routes behind one call. Channel 255 calls the renderer at once and returns whether it
// accepted; channels 1 to 16 are queued, and 1 then means no more than queued. Other numbers, such
// as 0 or 17, are refused.
int CyqSvrCtrl::VioOptionalCommand(int nChannel, const char* pszText, intptr_t nArgument)
{
    if (!m_pCore) return 0;
    if (nChannel == 255) {
        Log("VioOptionalCommand (RKLP) \"%s\" %08x", Text(pszText), static_cast<unsigned>(nArgument));
        return m_pCore->m_render.OptionalCommand(1, Text(pszText), nArgument) >= 0 ? 1 : 0;
    }
    if (nChannel >= 1 && nChannel <= 16) {
        CyqRecord r(YQ_SYSVIOCOMMAND, 280);
        // The argument is stored with its full 64 bits at 272, right after the 260 bytes of text;
        // the log line shows its low 32 bits.
        r.Put<int32_t>(8, nChannel).PutText(12, 260, pszText).Put<int64_t>(272, nArgument);
        Push(r);
        Log("VioOptionalCommand (%d) \"%s\" %08x", nChannel, Text(pszText), static_cast<unsigned>(nArgument));
        return 1;
    }
    Log("**Invalid vioCH.");
    return 0;
}

// ---- cameras, contexts, channel callbacks

int CyqSvrCtrl::GetCameraCount(CqglScene* pScene)
{
    return m_pCore && pScene ? m_pCore->m_render.GetCameraCount(pScene) : 0;
}

QGL_NAMED_ENTRY* CyqSvrCtrl::GetCameraEntry(CqglScene* pScene, int nIndex)
{
    return m_pCore && pScene ? m_pCore->m_render.GetCameraEntry(pScene, nIndex) : nullptr;
}

CqglVirtualCamera* CyqSvrCtrl::GetCameraByName(CqglScene* pScene, const char* pszName)
{
    return m_pCore && pScene ? m_pCore->m_render.GetCameraByName(pScene, Text(pszName)) : nullptr;
}

CqglVirtualCamera* CyqSvrCtrl::GetCameraByIndex(CqglScene* pScene, int nIndex)
{
    return m_pCore && pScene ? m_pCore->m_render.GetCameraByIndex(pScene, nIndex) : nullptr;
}

QGL_CUSTOM_CAMERA* CyqSvrCtrl::CreateCustomCamera(const void* pDescription16)
{
    if (!m_pCore) return nullptr;
    // The current directory is the process's and stays as it is: the
    // rendering thread and the callers' threads resolve paths at the same
    // time, and making a custom camera reads no file.
    QGL_CUSTOM_CAMERA* p = m_pCore->m_render.NewCustomCamera(pDescription16);
    if (p) Log("Create Custom Camera %08x", Hex(p));
    else Log("**Cannot create custom camera");
    return p;
}

// The camera to be replaced must be given, while the custom camera is handed to the renderer as it
// is. A negative answer from the renderer means failure and becomes 0.
int CyqSvrCtrl::AssignCustomCamera(CqglVirtualCamera* pCamera, QGL_CUSTOM_CAMERA* pCustom, intptr_t nArgument)
{
    if (!m_pCore || !pCamera) return 0;
    if (m_pCore->m_render.BindCustomCamera(pCustom, pCamera, nArgument) >= 0) {
        Log("Assign custom camera(%08x) to camera(%08x)", Hex(pCustom), Hex(pCamera));
        return 1;
    }
    Log("**Cannot assign custom camera(%08x) to camera(%08x)", Hex(pCustom), Hex(pCamera));
    return 0;
}

KwGLContext* CyqSvrCtrl::GetRenderContext() { return m_pCore ? m_pCore->m_render.GetRenderContext() : nullptr; }

KwGLContext* CyqSvrCtrl::GetRenderContextAgain()
{
    return m_pCore ? m_pCore->m_render.GetRenderContextAgain() : nullptr;
}

KwGLSurface* CyqSvrCtrl::GetDeviceContext() { return m_pCore ? m_pCore->m_render.GetDeviceContext() : nullptr; }

int CyqSvrCtrl::SetChannelCallbacks(int nChannel, const YQ_CHANNEL_CALLBACKS* pCallbacks)
{
    if (!m_pCore || !pCallbacks || nChannel < 1 || nChannel > CyqSvrCore::kChannels) return 0;
    // The structure is copied, so the caller may discard its own; what its pointers refer to must
    // stay valid while the callbacks are set. The channel counts from 1 here.
    m_pCore->m_callbacks[nChannel - 1] = *pCallbacks;
    return 1;
}

// Takes an index from 0, unlike SetChannelCallbacks: callbacks set for channel 1 are cleared with
// index 0. An index out of range is ignored.
void CyqSvrCtrl::ClearChannelCallbacks(int nChannelIndex)
{
    if (!m_pCore || nChannelIndex < 0 || nChannelIndex >= CyqSvrCore::kChannels) return;
    m_pCore->m_callbacks[nChannelIndex] = YQ_CHANNEL_CALLBACKS {};
}

int CyqSvrCtrl::GetCameraSlotCount(CqglScene* pScene)
{
    return m_pCore ? m_pCore->m_render.GetCameraSlotCount(pScene) : 0;
}

void* CyqSvrCtrl::GetCameraSlotEntry(CqglScene* pScene, int nIndex)
{
    return m_pCore ? m_pCore->m_render.GetCameraSlotEntry(pScene, nIndex) : nullptr;
}

void* CyqSvrCtrl::GetCameraSlotByName(CqglScene* pScene, const char* pszName)
{
    return m_pCore ? m_pCore->m_render.GetCameraSlotByName(pScene, Text(pszName)) : nullptr;
}

void* CyqSvrCtrl::GetCameraSlotByIndex(CqglScene* pScene, int nIndex)
{
    return m_pCore ? m_pCore->m_render.GetCameraSlotByIndex(pScene, nIndex) : nullptr;
}

// The matrix is written by the renderer into the caller's buffer during the call. A 1 says that
// there was a core, not that the entry was found.
int CyqSvrCtrl::GetCameraSlotMatrix(CqglScene* pScene, void* pEntry, void* pMatrix64)
{
    if (!m_pCore) return 0;
    m_pCore->m_render.GetCameraSlotMatrix(pScene, pEntry, pMatrix64);
    return 1;
}

// Queues the offset without a log line, unlike SetCharacterOffset.
int CyqSvrCtrl::SetObjectLocalOffset(CqglVirtualObject* pObject, float px, float py, float pz, float rx, float ry,
                                     float rz, float sx, float sy, float sz)
{
    if (!m_pCore) return 0;
    CyqRecord r(YQ_SYSSETOBJLOCALOFFSET, 64);
    r.PutPointer(16, pObject);
    const float v[9] = {px, py, pz, rx, ry, rz, sx, sy, sz};
    // The pointer sits at 16 and the floats start at 24, eight bytes later than in
    // SetCharacterOffset; the last one lies at 24 + 4 * 8 = 56 and ends at 60 of 64 bytes.
    for (int i = 0; i < 9; ++i) r.Put<float>(24 + 4 * i, v[i]);
    Push(r);
    return 1;
}

// Runs on the calling thread and is finished on return; 1 means that a core was there to make the
// call.
int CyqSvrCtrl::CallElement(void* pElement, intptr_t nArgument)
{
    if (!m_pCore) return 0;
    m_pCore->m_render.CallElement(pElement, nArgument);
    return 1;
}

// Sets the position directly in the renderer, so triggers still waiting in the queue for the same
// group are carried out after it. The renderer's answer is returned unchanged.
int CyqSvrCtrl::SetAnimationGroupPosition(CqglScene* pScene, int nIndex, float fPercent, int nA, int nB)
{
    return m_pCore ? m_pCore->m_render.SetAnimationGroupPosition(pScene, nIndex, fPercent, nA, nB) : 0;
}
