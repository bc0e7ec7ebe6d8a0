/*
 * Control side of a multi-channel 3D renderer: callers' threads set up outputs and channels, post
 * frame requests, load and swap scenes, and fetch captures, while render and worker threads
 * elsewhere do the drawing. Most calls act on the channel that Current() answers. Frame loops are
 * woken through m_evRequest. Work for the worker goes through RequestTask, which blocks without
 * limit, so CanWaitForWorker has to be asked first. Each channel has a displayed scene and a
 * working one; scenes are prepared in the working slot and swapped on air. Locks nest in the order
 * m_csPass, m_csScene, m_csRender, then m_csWindow or m_csMovie.
 */
#include "scene3d/Lumora3DRender/Vyr3DRender.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"

#include <cmath>
#include <cstring>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Wait.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DRender/RenderEffectPlugin.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender2/kit/R2FrameBuffer.h"

namespace {

std::atomic<int> s_nRenderers {0};      // numbers each renderer's error log
// Captures of every renderer of the process are taken one at a time.
std::mutex s_csCapture;

// ChangeCurrentTargetChannel applies this test before it stores m_nCurrent, which is why code that
// indexes m_channels with Current() does not test again.
bool IsChannel(int n) { return n >= 0 && n < CVyr3DRender::kChannels; }

} // namespace

// Turns an HLG signal level into linear light. The lower half is a square law and the upper half
// an exponential, and they meet at 0.5: 0.5 * 0.5 / 3 = 0.0833. With the standard HLG constants a
// level of 1.0 comes out as about 1.0. k.a is a divisor and must not be zero.
float HlgInverse(float x, const HLG_CONSTANTS& k)
{
    if (x <= 0.5f) return x * x / 3.0f;
    return (std::pow(2.71828f, (x - k.c) / k.a) + k.b) / 12.0f;
}

// The way back from HlgInverse, from linear light to signal level. The branch point 0.0833 is the
// linear value of level 0.5: sqrt(3 * 0.0833) = 0.5. Both functions must be given the same
// constants for a round trip to return the starting level.
float HlgLevel(float g, const HLG_CONSTANTS& k)
{
    if (g < 0.083333336f) return std::sqrt(3.0f * g);
    return k.a * std::log(12.0f * g - k.b) + k.c;
}

CVyr3DRender::CVyr3DRender(const RenderCreateInfo* pInfo)
{
    BindEffectPlugin();
    if (pInfo) m_info = *pInfo;
    // Without a main window there is nothing to take a shape from, so an unset aspect becomes
    // 16:9.
    if (m_info.aspect == 0.0f && !m_info.hMainWnd) m_info.aspect = 1.7777778f;
    m_nFrequency = KwClock().QueryPerformanceFrequency();
    // Channel 0 is in use and on output from the start; others join through MakeTargetChannel. It
    // is also the usual target until ChangeCurrentTargetChannel is called.
    m_channels[0].bInUse = 1;
    m_channels[0].bOutput = 1;
    for (CHANNEL& c : m_channels) c.pWatch = std::make_unique<CStopWatchEntity>(0);
    m_pRecoder = std::make_unique<CErrorRecoder>();
    // fetch_add answers the value before the increment, so the first renderer of the process logs
    // under "Dbg000-" and the second under "Dbg001-". The number is not given back on destruction.
    const std::u16string strPrefix = KwFormat(u"Dbg%03d-", s_nRenderers.fetch_add(1));
    m_pRecoder->SetLog((RenModuleFolder() + u"/LM3DLOG/Render1").GetString(), strPrefix.c_str(), true);
}

// The order matters: the threads are stopped before anything they work on goes away, and the movie
// slots, which point at scene roots, are released before the scene interfaces that own the scenes.
CVyr3DRender::~CVyr3DRender()
{
    StopThreads();
    ReleaseMovieSlots();
    for (CHANNEL& c : m_channels) {
        if (c.pCommon) ReleaseLumora3DCommon(c.pCommon);
        c.pCommon = nullptr;
    }
    RenUnbindEffectPlugin(&m_plugin);
    m_pRecoder.reset();
}

void CVyr3DRender::BindEffectPlugin() { RenBindEffectPlugin(&m_plugin, RenModuleFolder()); }

// Answers a copy taken under m_csWindow. An operation of several steps calls this once and keeps
// the number, so that a channel change from another thread cannot split it between two channels.
int CVyr3DRender::Current()
{
    std::lock_guard lock(m_csWindow);
    return m_nCurrent;
}

// Null while the channel has no scene interface. The callers here test for that and answer a
// neutral value; Get3DCommon hands the null on to its own caller.
CLumora3DCommon* CVyr3DRender::Scene() { return m_channels[Current()].pCommon; }

// Gate in front of each wait for the worker. Those waits have no time limit, so a request made
// before Init, with the threads stopped or from the worker itself would never return. The first
// reason that applies is logged, and the caller then gives up with its failure value.
bool CVyr3DRender::CanWaitForWorker(const char16_t* pszOperation)
{
    const char16_t* pszWhy = nullptr;
    if (!m_bInit) pszWhy = u"before Init";
    else if (!m_bThreadsRunning.load()) pszWhy = u"the render threads are not running";
    else if (m_workerId.load() == std::this_thread::get_id()) pszWhy = u"called on the worker thread";
    if (!pszWhy) return true;
    RenDbgLog().Printf(u"%s: not waited for (%s); 0", pszOperation, pszWhy);
    return false;
}

// Scoped hold of the pass lock. The waiter count goes up before the lock is tried and down once it
// is held, so it is above zero just while some thread is queued here. The increment happens
// outside the lock, so the counter has to be atomic.
CVyr3DRender::CPassHold::CPassHold(CVyr3DRender& render) : m_render(render)
{
    ++m_render.m_nPassWaiters;
    m_render.m_csPass.lock();
    --m_render.m_nPassWaiters;
}

CVyr3DRender::CPassHold::~CPassHold()
{
    m_render.m_csPass.unlock();
    // Notified after the unlock, so that a thread woken by it does not at once block on the lock
    // that is still held.
    m_render.m_cvPass.notify_all();
}

// Hands one task to the worker and blocks until it reports back. As the callers use them, task 1
// makes the meshes of the working scene, 2 removes them, 3 uploads pictures and 4 probes graphics
// memory. CanWaitForWorker must have agreed first, and the caller must hold neither m_csScene nor
// m_csRender, which the worker needs to run the task.
int CVyr3DRender::RequestTask(int nChannel, int nTask, bool bDelay)
{
    CHANNEL& c = m_channels[nChannel];
    if (bDelay) Sleep(16);
    // One task is under way at a time, because the done event is shared by the channels.
    // StorePicture and CheckGMemory already hold this lock when they get here, so it has to be a
    // recursive one.
    std::lock_guard task(m_csTask);
    // Cleared before the task is posted: a signal left over from earlier would end the wait below
    // before the work was done.
    m_evTaskDone.ResetEvent();
    // Stored before the wake, so that the worker finds the number when it looks.
    c.nTask = nTask;
    // The worker serves it; the frame loops have no part in a task, and an
    // idle preview loop woken for one would only compose and present.
    m_evWorkerWake.SetEvent();
    m_evTaskDone.Wait(INFINITE);
    m_evTaskDone.ResetEvent();
    return 1;
}

// ---- set-up, outputs and channels ----

int CVyr3DRender::SetMioInitCommand(const char* pszCommand)
{
    RenFnc(u"SetMioInitCommand()");
    // As a bounded secure copy: a missing or too long command leaves an
    // empty one and answers the error.
    if (!pszCommand) {
        m_szMioCommand[0] = 0;
        return 22;
    }
    // The scan stops at the buffer size, so a result equal to that size means there is no room for
    // the terminator. A command that passes is copied with its terminator, hence n + 1 bytes.
    const size_t n = strnlen(pszCommand, sizeof(m_szMioCommand));
    if (n >= sizeof(m_szMioCommand)) {
        m_szMioCommand[0] = 0;
        return 34;
    }
    std::memcpy(m_szMioCommand, pszCommand, n + 1);
    return 0;
}

// The length limit applies after conversion to code page 932, where a kana or kanji usually takes
// two bytes, so fewer characters fit than the buffer has bytes. The error code of the narrow form
// is dropped here.
void CVyr3DRender::SetMioInitCommand(const char16_t* pszCommand)
{
    if (!pszCommand) {
        SetMioInitCommand(static_cast<const char*>(nullptr));
        return;
    }
    SetMioInitCommand(kw::Utf16ToCp932(pszCommand).c_str());
}

// Can be called again: the existing settings object is kept and only its flags change. The render
// size is set to 1920 by 1080 each time.
int CVyr3DRender::InstanceMIO2Render(int nOutputFlags)
{
    m_nOutputFlags = nOutputFlags;
    RenFnc(u"InstanceMIO2Render()");
    if (!m_pMio2) m_pMio2 = std::make_unique<MIO2_OUTPUT_SETTINGS>();
    m_pMio2->nOutputFlags = nOutputFlags;
    m_nRenderWidth = 1920;
    m_nRenderHeight = 1080;
    return 1;
}

void CVyr3DRender::DestroyMIO2Render()
{
    RenFnc(u"DestroyMIO2Render()");
    // A running board loop frees its own object; without one nothing else
    // would.
    if (!m_bThreadsRunning.load()) m_pMio2.reset();
    else m_pMio2.release();
}

void CVyr3DRender::SetCKwMio(CKwVac* pFront)
{
    RenFnc(u"SetCKwMio()");
    if (m_pMio2) RenBoardFront() = pFront;
}

CKwVac* CVyr3DRender::GetCKwMio()
{
    RenFnc(u"GetCKwMio()");
    return m_pMio2 ? RenBoardFront().load() : nullptr;
}

// Makes the settings on the first call only. Later calls get the existing object and their
// arguments are ignored, so the first caller decides link, HD flag and size. Since
// DestroySHDRender only logs, that choice outlives it.
SHD_OUTPUT_SETTINGS& CVyr3DRender::MakeShd(CTR57Simple* pLink, int bHd)
{
    if (!m_pShd) {
        m_pShd = std::make_unique<SHD_OUTPUT_SETTINGS>();
        m_pShd->pLink = pLink;
        m_pShd->bHd = bHd;
        m_pShd->nWidth = bHd ? 1920 : 3840;
        m_pShd->nHeight = bHd ? 1080 : 2160;
        // Takes over the display mode chosen before the output existed; from then on ShowFPS
        // writes both places.
        m_pShd->nShowFps = m_channels[Current()].nShowFps;
    }
    return *m_pShd;
}

int CVyr3DRender::InstanceSHDRender(CTR57Simple* pLink, int bHlg, float fLevel, int nFormat)
{
    RenFnc(u"InstanceSHDRender()");
    if (!m_pShd) {
        SHD_OUTPUT_SETTINGS& s = MakeShd(pLink, 0);
        s.nFormat = nFormat;
        s.bHlg = bHlg;
        // The level arrives as an HLG signal value but is kept as linear gain. With the standard
        // constants a level of 0.75 becomes about 0.265.
        s.fGain = HlgInverse(fLevel, s.k);
    }
    // Set outside the test: the render size follows the latest call even when the output settings
    // were made earlier and stay as they were.
    m_nRenderWidth = 3840;
    m_nRenderHeight = 2160;
    return 1;
}

int CVyr3DRender::InstanceSHDRender()
{
    RenFnc(u"InstanceSHDRender()");
    MakeShd(nullptr, 0);
    m_nRenderWidth = 3840;
    m_nRenderHeight = 2160;
    return 1;
}

int CVyr3DRender::InstanceSHDRender(int a, int b, int c, int d, int e)
{
    // Noted before the call below, which creates the settings. The five values are stored only
    // with a newly made object; on an existing one they are ignored.
    const bool bNew = !m_pShd;
    const int n = InstanceSHDRender();
    if (bNew) {
        int* p = m_pShd->aUnread;
        p[0] = a, p[1] = b, p[2] = c, p[3] = d, p[4] = e;
    }
    return n;
}

void CVyr3DRender::DestroySHDRender() { RenFnc(u"DestroySHDRender()"); }

int CVyr3DRender::InstanceBlueFishRender()
{
    RenFnc(u"InstanceBlueFishRender()");
    return 1;
}

void CVyr3DRender::DestroyBlueFishRender() { RenFnc(u"DestroyBlueFishRender()"); }

// Takes effect once: when a receiver is already in place the call answers 1 and ignores the new
// hold count. Only running out of memory answers 0; another exception would pass through to the
// caller.
int CVyr3DRender::LoadRenderIni(int nHoldFrames)
{
    RenFnc(u"LoadRenderIni()");
    if (m_pTracking.load()) return 1;
    m_nHoldFrames = nHoldFrames;
    // Read from the library's own folder by its path: the current
    // directory is the whole process's and is never changed.
    try {
        m_pTrackingOwner = std::make_unique<TrackingReceiver>(ReadTrackingSettings(RenModuleFolder() + u"/Render.ini"));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Published last, so a thread that reads m_pTracking sees either null or a fully built
    // receiver. Ownership stays with m_pTrackingOwner.
    m_pTracking = m_pTrackingOwner.get();
    return 1;
}

int CVyr3DRender::MakeTargetChannel(int nChannel)
{
    RenFnc(u"MakeTargetChannel()");
    if (!IsChannel(nChannel)) return 0;
    std::lock_guard lock(m_csWindow);
    m_channels[nChannel].bInUse = 1;
    m_channels[nChannel].bOutput = 1;
    return 1;
}

int CVyr3DRender::SetChannelOutput(int nChannel, int bOn)
{
    RenFnc(u"SetChannelOutput()");
    if (!IsChannel(nChannel)) return 0;
    std::lock_guard lock(m_csWindow);
    m_channels[nChannel].bOutput = bOn;
    return 1;
}

int CVyr3DRender::SetChannelVisible(int nChannel, int bVisible)
{
    RenFnc(u"SetChannelVisible()");
    if (!IsChannel(nChannel)) return 0;
    std::lock_guard lock(m_csWindow);
    // Stored inverted, so a channel whose flag is left at zero is visible without this call.
    m_channels[nChannel].bHidden = !bVisible;
    return 1;
}

// Redirects the calls that go through Current() from now on. The channel need not have been put in
// use, and an operation already under way keeps the number it started with.
int CVyr3DRender::ChangeCurrentTargetChannel(int nChannel)
{
    RenFnc(u"ChangeCurrentTargetChannel()");
    if (!IsChannel(nChannel)) return 0;
    std::lock_guard lock(m_csWindow);
    m_nCurrent = nChannel;
    return 1;
}

// Assigns a channel to one of the four layers, 0 to 3, of a preview window. A known window only
// has that layer changed, so a window showing two channels is set up by two calls with the same
// handle.
int CVyr3DRender::SetPreviewWindow(HWND hWnd, int nChannel, int nLayer)
{
    RenFnc(u"SetPreviewWindow()");
    // A null window would both match and leave a free entry free.
    if (!IsChannel(nChannel) || nLayer < 0 || nLayer > 3 || !hWnd) return 0;
    std::lock_guard lock(m_csWindow);
    for (PREVIEW_WINDOW& w : m_windows)
        if (w.hWnd == hWnd) {
            w.aLayer[nLayer] = nChannel;
            return 1;
        }
    // Entry 0 takes part in the search above but is never handed out here. When the other entries
    // are taken the call answers 0 and changes nothing.
    for (int i = 1; i < kWindows; ++i) {
        PREVIEW_WINDOW& w = m_windows[i];
        if (w.hWnd) continue;
        // The render thread makes the window's surface and contexts.
        w.hWnd = hWnd;
        w.aLayer[nLayer] = nChannel;
        return 1;
    }
    return 0;
}

int CVyr3DRender::ConnectChannel(int nBus, int nChannel, int nDepth)
{
    RenFnc(u"ConnectChannel()");
    if (!IsChannel(nChannel)) return 0;
    std::lock_guard lock(m_csWindow);
    m_channels[nChannel].nBus = nBus;
    m_channels[nChannel].nDepth = nDepth;
    return 1;
}

CErrorRecoder* CVyr3DRender::GetErrorRecoder()
{
    RenFnc(u"GetErrorRecoder()");
    return m_pRecoder.get();
}

// The argument does not pick a channel: only 0 is accepted, and it stands for the current channel.
// The stopwatch stays owned by the renderer.
CStopWatch* CVyr3DRender::GetStopWatch(int nChannel)
{
    return nChannel == 0 ? m_channels[Current()].pWatch.get() : nullptr;
}

// The HD counterpart of InstanceSHDRender, sharing m_pShd with it. If the settings exist already,
// only the render size below changes.
int CVyr3DRender::InstanceHDRender(CTR57Simple* pLink, int bHlg, float fLevel, int nFormat)
{
    RenFnc(u"InstanceHDRender()");
    if (!m_pShd) {
        SHD_OUTPUT_SETTINGS& s = MakeShd(pLink, 1);
        s.nFormat = nFormat;
        s.bHlg = bHlg;
        s.fGain = HlgInverse(fLevel, s.k);
    }
    m_nRenderWidth = 1920;
    m_nRenderHeight = 1080;
    return 1;
}

void CVyr3DRender::SetSHDRepeatFrame(int bOn)
{
    RenFnc(u"SetSHDRepeatFrame()");
    if (m_pShd) m_pShd->bRepeat = bOn;
}

void CVyr3DRender::SetSHDHlg(int bHlg, float fLevel, int bBt2020)
{
    RenFnc(u"SetSHDHlg()");
    if (!m_pShd) return;
    m_pShd->bHlg = bHlg;
    // Worked out with the constants in force now; SetSHDHlgConstants carries the level over if
    // they change later.
    m_pShd->fGain = HlgInverse(fLevel, m_pShd->k);
    m_pShd->bBt2020 = bBt2020;
}

void CVyr3DRender::SetSHDHlgConstants(float a, float b, float c)
{
    RenFnc(u"SetSHDHlgConstants()");
    if (!m_pShd) return;
    // The stored gain is linear and depends on the constants. The signal level is therefore
    // recovered with the old ones before they are overwritten, then converted with the new ones,
    // so the caller's level survives. Levels up to 0.5 keep their gain: 0.4 gives 0.0533 whatever
    // the constants.
    const float fLevel = HlgLevel(m_pShd->fGain, m_pShd->k);
    m_pShd->k.a = a;
    m_pShd->k.b = b;
    m_pShd->k.c = c;
    m_pShd->fGain = HlgInverse(fLevel, m_pShd->k);
}

void CVyr3DRender::SetSHDHlgR(float r)
{
    RenFnc(u"SetSHDHlgR()");
    // Neither HlgInverse nor HlgLevel reads r, so the gain needs no recalculation.
    if (m_pShd) m_pShd->k.r = r;
}

// ---- play state, requests and waits ----

int CVyr3DRender::Play()
{
    RenFnc(u"Play()");
    m_channels[Current()].bRenderEnabled = 1;
    // A negative number marks a free slot. The loop does not look at the channel, so movies of
    // other channels are set running too; Pause stops only the channel's rendering and leaves the
    // movies alone.
    for (MovieSlot& slot : m_movies)
        if (slot.nNumber >= 0 && slot.pPlayer) slot.pPlayer->SetAutoRun();
    return 1;
}

int CVyr3DRender::Pause()
{
    RenFnc(u"Pause()");
    m_channels[Current()].bRenderEnabled = 0;
    return 1;
}

// Waits for nCount frames of the current channel. One timeout makes the answer kWaitTimeout but
// does not end the loop, and each wait has its own limit: 3 frames at 100 ms can take up to 300
// ms. A value of -1 becomes INFINITE in the cast to DWORD.
int CVyr3DRender::WaitRendering(int nCount, int nMilliseconds)
{
    RenFnc(u"WaitRendering()");
    if (nCount <= 0) return 0;
    CHANNEL& c = m_channels[Current()];
    int nResult = 0;
    // Each wait's event is reset before the loop is woken: a frame drawn
    // between the wake and a later reset would be missed.
    for (int i = 0; i < nCount; ++i) {
        c.evRendered.ResetEvent();
        m_evRequest.SetEvent();
        if (c.evRendered.Wait(DWORD(nMilliseconds)) == WAIT_TIMEOUT) nResult = int(kWaitTimeout);
    }
    return nResult;
}

void CVyr3DRender::SetMode_RequestDraw(int bOn)
{
    RenFnc(u"SetMode_RequestDraw()");
    CHANNEL& c = m_channels[Current()];
    // An unchanged mode returns early, which spares the wake and the 30 ms pause below.
    if (c.bRequestDraw == bOn) return;
    c.bRequestDraw = bOn;
    m_evRequest.SetEvent();
    // The loop finishes the frame it started in the free-running mode.
    if (bOn) Sleep(30);
}

void CVyr3DRender::SetMode_RequestStep(int bOn)
{
    RenFnc(u"SetMode_RequestStep()");
    m_evRequest.SetEvent();
    m_channels[Current()].bRequestStep = bOn;
}

int CVyr3DRender::CheckMode_RequestDraw(int nChannel)
{
    RenFnc(u"CheckMode_RequestDraw()");
    if (nChannel >= 0) return IsChannel(nChannel) ? m_channels[nChannel].bRequestDraw : 0;
    // Starts at 1, so a negative channel asks whether each output channel is in the mode, and with
    // no output channel at all the answer is 1. CheckMode_RequestStep works the same way.
    int nResult = 1;
    std::lock_guard lock(m_csWindow);
    for (const CHANNEL& c : m_channels)
        if (c.bOutput) nResult &= c.bRequestDraw;
    return nResult;
}

int CVyr3DRender::CheckMode_RequestStep(int nChannel)
{
    RenFnc(u"CheckMode_RequestStep()");
    if (nChannel >= 0) return IsChannel(nChannel) ? m_channels[nChannel].bRequestStep : 0;
    int nResult = 1;
    std::lock_guard lock(m_csWindow);
    for (const CHANNEL& c : m_channels)
        if (c.bOutput) nResult &= c.bRequestStep;
    return nResult;
}

// Asks for nCount frames, waiting for each one unless nMilliseconds is 0. The request is a flag
// and not a counter, so unwaited requests can merge: three of them posted before the loop looks
// may give a single frame.
int CVyr3DRender::DoRequestDraw(int nCount, int nMilliseconds)
{
    RenFnc(u"DoRequestDraw()");
    if (nCount <= 0) return 0;
    CHANNEL& c = m_channels[Current()];
    int nResult = 0;
    for (int i = 0; i < nCount; ++i) {
        // Cleared before the request is posted; otherwise the signal of an earlier frame could be
        // taken for the one asked for.
        if (nMilliseconds != 0) c.evRendered.ResetEvent();
        c.bDrawRequested = 1;
        m_evRequest.SetEvent();
        if (nMilliseconds == 0) continue;
        if (c.evRendered.Wait(DWORD(nMilliseconds)) == WAIT_TIMEOUT) nResult = int(kWaitTimeout);
    }
    return nResult;
}

// Posts a number of steps and, unless nMilliseconds is 0, waits once for the whole batch. The
// number replaces an earlier one and is not added to it: 5 followed at once by 2 leaves 2.
int CVyr3DRender::DoRequestStep(int nSteps, int nMilliseconds)
{
    RenFnc(u"DoRequestStep()");
    CHANNEL& c = m_channels[Current()];
    if (nMilliseconds != 0) c.evStepsDone.ResetEvent();
    c.nRequestedSteps = nSteps;
    m_evRequest.SetEvent();
    if (nMilliseconds == 0) return 0;
    return c.evStepsDone.Wait(DWORD(nMilliseconds)) == WAIT_TIMEOUT ? int(kWaitTimeout) : 0;
}

void CVyr3DRender::StartSceneRendering()
{
    RenFnc(u"StartSceneRendering()");
    m_channels[Current()].bSceneRendering = 1;
}

void CVyr3DRender::StopSceneRendering()
{
    RenFnc(u"StopSceneRendering()");
    m_channels[Current()].bSceneRendering = 0;
}

void CVyr3DRender::SetFixedSpeed(int bOn)
{
    RenFnc(u"SetFixedSpeed()");
    m_bRealTime = bOn;
}

void CVyr3DRender::AdjustLongrollSpeed(float fStep)
{
    RenFnc(u"AdjustLongrollSpeed()");
    m_fStepSize = fStep;
}

// ---- picture settings ----

void CVyr3DRender::SetSceneChangeFrame(int nFrames)
{
    RenFnc(u"SetSceneChangeFrame()");
    m_transitions[Current()].nTotalFrames = nFrames;
}

void CVyr3DRender::SetSceneChangePlugin(int nEffect)
{
    RenFnc(u"SetSceneChangePlugin()");
    m_transitions[Current()].nEffect = nEffect;
}

void CVyr3DRender::SetSceneChangeEffect_Type(int nVariant)
{
    RenFnc(u"SetSceneChangeEffect_Type()");
    m_transitions[Current()].nVariant = nVariant;
}

void CVyr3DRender::StartSceneChange()
{
    RenFnc(u"StartSceneChange()");
    TRANSITION& t = m_transitions[Current()];
    // Loads the countdown from the total, so SetSceneChangeFrame has to come first, and a total
    // changed later does not affect a transition that is running. A total of 0 counts as ended at
    // once.
    t.nRemaining = t.nTotalFrames;
}

void CVyr3DRender::ResetSceneChange()
{
    RenFnc(u"ResetSceneChange()");
    // -1 leaves no frames to run, and CheckEndSceneChange reports it as ended just as it does a
    // countdown that reached 0.
    m_transitions[Current()].nRemaining = -1;
}

int CVyr3DRender::CheckEndSceneChange()
{
    RenFnc(u"CheckEndSceneChange()");
    return m_transitions[Current()].nRemaining <= 0 ? 1 : 0;
}

void CVyr3DRender::SetLevelMonitorEnable(int bOn)
{
    RenFnc(u"SetLevelMonitorEnable()");
    m_levelMonitor.m_bSwitch = bOn;
}

int CVyr3DRender::SetLevelMonitorImage(void* pPixels, int nWidth, int nHeight)
{
    RenFnc(u"SetLevelMonitorImage()");
    // Only the render thread uploads the picture.
    if (!CanWaitForWorker(u"SetLevelMonitorImage")) return 0;
    m_levelMonitor.SetBackground(static_cast<const uint8_t*>(pPixels), nWidth, nHeight);
    return 0;
}

void CVyr3DRender::SetLevelMonitorMode(int nMode)
{
    RenFnc(u"SetLevelMonitorMode()");
    m_levelMonitor.m_nPattern = nMode;
}

void CVyr3DRender::SetLevelMonitorInterval(int nFrames)
{
    RenFnc(u"SetLevelMonitorInterval()");
    m_levelMonitor.m_nDrawStep = nFrames;
}

void CVyr3DRender::SetLevelMonitorBright(int nBright)
{
    RenFnc(u"SetLevelMonitorBright()");
    m_nLevelBright = nBright;
    m_levelMonitor.m_nBright = LevelMonitorGain();
}

int CVyr3DRender::ShowFPS(int nMode)
{
    RenFncLog().Printf(u"ShowFPS():%d", nMode);
    m_channels[Current()].nShowFps = nMode;
    // The SHD output keeps its own copy of the mode, so both are written to stay in step.
    if (m_pShd) m_pShd->nShowFps = nMode;
    return 1;
}

void CVyr3DRender::SetGuideMask(int nBits)
{
    RenFnc(u"SetGuideMask()");
    m_channels[Current()].nGuideBits = nBits;
}

void CVyr3DRender::ChangeBGColor(float r, float g, float b, float a)
{
    RenFnc(u"ChangeBGColor()");
    // Under the render lock, so that a frame reading the colour under the same lock never gets a
    // mix of old and new components.
    std::lock_guard lock(m_csRender);
    m_info.bg = {r, g, b, a};
}

void CVyr3DRender::SetViewport(int x, int y, int nWidth, int nHeight)
{
    RenFnc(u"SetViewport()");
    std::lock_guard lock(m_csRender);
    m_aViewport[0] = x, m_aViewport[1] = y, m_aViewport[2] = nWidth, m_aViewport[3] = nHeight;
}

int CVyr3DRender::SetString(int nIndex, const char16_t* pszText, float fSize, float x, float y, int bOn)
{
    if (nIndex < 0 || nIndex >= kTexts) return 0;
    RenFnc(u"SetString()");
    std::lock_guard lock(m_csRender);
    OVERLAY_TEXT& t = m_texts[nIndex];
    t.bOn = bOn;
    // A null text is stored as an empty one; the entry keeps its place and switch.
    t.strText = pszText ? pszText : u"";
    t.x = x;
    t.y = y;
    t.fSize = fSize;
    return 1;
}

// Common path of SetBGTexture and SetOverlayTexture; the member pointer says which picture of the
// channel is meant. The pixels are not copied here, so the caller's buffer has to stay valid until
// the call returns.
int CVyr3DRender::StorePicture(PICTURE CHANNEL::*pPicture, const char16_t* pszOperation, void* pPixels, int nWidth,
                               int nHeight, int nBits)
{
    RenFnc((std::u16string(pszOperation) + u"()").c_str());
    // The caller's pixels are kept only for a worker that uploads them
    // while the caller waits.
    if (!CanWaitForWorker(pszOperation)) return 0;
    const int n = Current();
    // Held from storing the picture until the worker is done with it, so a second caller cannot
    // replace the pointer or size while the first one's upload is pending.
    std::lock_guard task(m_csTask);
    {
        // Only while storing: the worker takes the locks to run the task.
        std::lock_guard render(m_csRender);
        PICTURE& p = m_channels[n].*pPicture;
        p.pPixels = pPixels;
        p.nWidth = nWidth;
        p.nHeight = nHeight;
        p.nBits = nBits;
    }
    return RequestTask(n, 3, true);
}

int CVyr3DRender::SetBGTexture(void* pPixels, int nWidth, int nHeight, int nBits)
{
    return StorePicture(&CHANNEL::underlay, u"SetBGTexture", pPixels, nWidth, nHeight, nBits);
}

int CVyr3DRender::SetOverlayTexture(void* pPixels, int nWidth, int nHeight, int nBits)
{
    return StorePicture(&CHANNEL::overlay, u"SetOverlayTexture", pPixels, nWidth, nHeight, nBits);
}

void CVyr3DRender::SetBGSwitch(int bOn)
{
    RenFnc(u"SetBGSwitch()");
    m_channels[Current()].underlay.bSwitch = bOn;
}

void CVyr3DRender::SetOverlaySwitch(int bOn)
{
    RenFnc(u"SetOverlaySwitch()");
    m_channels[Current()].overlay.bSwitch = bOn;
}

// The pointer is only a carrier for the texture number: it must be cast back to an integer and
// never dereferenced. Flags other than 0 answer null.
void* CVyr3DRender::GetChannelTexture(int nFlag)
{
    RenFnc(u"GetChannelTexture()");
    if (nFlag != 0) return nullptr;
    return reinterpret_cast<void*>(uintptr_t(m_channels[Current()].nTexture));
}

// A negative argument keeps the present value, so passing -1 four times only reads. The answer is
// the value d had before the call: with d at 5, a call with 7 stores 7 and answers 5.
float CVyr3DRender::SetSceneSettings(int a, float b, int c, float d)
{
    RenFnc(u"SetSceneSettings()");
    std::lock_guard lock(m_csRender);
    const float fOld = m_settings.d;
    if (a >= 0) m_settings.a = a;
    if (b >= 0.0f) m_settings.b = b;
    if (c >= 0) m_settings.c = c;
    if (d >= 0.0f && d != m_settings.d) m_settings.d = d;
    return fOld;
}

// A negative layer number means the whole scene: slots 0 to 255 are visited, empty ones are
// skipped, and the answer is 1 even if none was filled. A single layer that does not exist answers
// 0.
int CVyr3DRender::SetLayerZOffset(int nLayer, float z)
{
    RenFnc(u"SetLayerZOffset()");
    std::lock_guard lock(m_csRender);
    CVyr3DScene* pRoot = m_channels[Current()].pRoot;
    if (!pRoot) return 0;
    if (nLayer >= 0) {
        CVyr3DLayer* pLayer = pRoot->GetLayer(nLayer, 0, 0);
        if (!pLayer) return 0;
        pLayer->SetZOffset(z);
        return 1;
    }
    for (int i = 0; i < 256; ++i)
        if (CVyr3DLayer* pLayer = pRoot->GetLayer(i, 0, 0)) pLayer->SetZOffset(z);
    return 1;
}

// Same storage as SetSceneSettings, so the two overwrite each other's values, negative arguments
// keep what is there, and the previous fourth value is answered.
float CVyr3DRender::SetStereo(int nMode, float fValue, int nView, float fFourth)
{
    return SetSceneSettings(nMode, fValue, nView, fFourth);
}

// The length is stored as the layer's z offset, so it and SetLayerZOffset replace each other's
// value.
int CVyr3DRender::SetLayerStereoFocalLength(int nLayer, float fLength) { return SetLayerZOffset(nLayer, fLength); }

// ---- capture, memory and queries ----

int CVyr3DRender::DoCapture(void* pBuffer, int nWidth, int nHeight, int nGroup, int bSceneOnly, int nColourMode)
{
    if (!pBuffer) return 0;
    // Held until the picture is delivered. A capture in one renderer therefore delays captures in
    // the others.
    std::lock_guard capture(s_csCapture);
    RenFnc(u"DoCapture()");
    if (!CanWaitForWorker(u"DoCapture")) return 0;
    // Running threads are not enough: a capture is answered by a frame loop, and without one the
    // unlimited wait below would never end.
    if (!m_bCapturesServed.load()) {
        RenDbgLog().Printf(u"DoCapture: not waited for (no frame loop answers captures); 0");
        return 0;
    }
    {
        // Size, options and buffer change together under the render lock, so a loop never pairs a
        // new buffer with old dimensions. The lock is released again before the wait. The buffer
        // belongs to the caller and must last until the call returns.
        std::lock_guard render(m_csRender);
        m_capture.nWidth = nWidth;
        m_capture.nHeight = nHeight;
        m_capture.nGroup = nGroup;
        m_capture.bSceneOnly = bSceneOnly;
        m_capture.nColourMode = nColourMode;
        m_channels[Current()].pCapture = pBuffer;
    }
    m_evRequest.SetEvent();
    m_evCaptureDone.Wait(INFINITE);
    m_evCaptureDone.ResetEvent();
    return 1;
}

int CVyr3DRender::CheckGMemory(int nCount, int nWidth, int nHeight, int* pnAvailable)
{
    RenFnc(u"CheckGMemory()");
    if (!CanWaitForWorker(u"CheckGMemory")) {
        if (pnAvailable) *pnAvailable = 0;
        return 0;
    }
    const int n = Current();
    CHANNEL& c = m_channels[n];
    // Kept until the answers have been read at the end, since another caller's probe would
    // overwrite the channel's fields.
    std::lock_guard task(m_csTask);
    {
        std::lock_guard render(m_csRender);
        c.nMemCount = nCount;
        c.nMemWidth = nWidth;
        c.nMemHeight = nHeight;
        // -1 stands for "no answer yet" and still stands there if the worker could do nothing; the
        // max() calls below turn it into 0 for the caller.
        c.nMemMade = -1;
        c.nMemAvailable = -1;
    }
    RequestTask(n, 4, true);
    // A renderer without GL made nothing and measured nothing.
    if (pnAvailable) *pnAvailable = std::max(0, c.nMemAvailable);
    return std::max(0, c.nMemMade);
}

CLumora3DCommon* CVyr3DRender::Get3DCommon()
{
    RenFnc(u"Get3DCommon()");
    return Scene();
}

// Like the sound and import calls after it, this passes straight to the current channel's scene
// interface. Without an interface it answers 0 and pszDst is not written.
int CVyr3DRender::GetSoundPath(int nTake, char16_t* pszDst, int nSize)
{
    RenFnc(u"GetSoundPath()");
    CLumora3DCommon* p = Scene();
    return p ? p->GetSoundPath(nTake, pszDst, nSize) : 0;
}

int CVyr3DRender::GetSoundDelay(int nTake)
{
    RenFnc(u"GetSoundDelay()");
    CLumora3DCommon* p = Scene();
    return p ? p->GetSoundDelay(nTake) : 0;
}

int CVyr3DRender::IsExistSound(int nTake)
{
    RenFnc(u"IsExistSound()");
    CLumora3DCommon* p = Scene();
    return p ? p->IsExistSound(nTake) : 0;
}

int CVyr3DRender::SetAudioCtrl(void* pAudio)
{
    RenFnc(u"SetAudioCtrl()");
    m_channels[Current()].pAudio = pAudio;
    return 1;
}

int CVyr3DRender::LoadImportModel(const char16_t* pszPath)
{
    RenFnc(u"LoadImportModel()");
    CLumora3DCommon* p = Scene();
    return p ? p->LoadCollada(pszPath) : 0;
}

int CVyr3DRender::ReleaseImportModel(const char16_t* pszPath)
{
    RenFnc(u"ReleaseImportModel()");
    CLumora3DCommon* p = Scene();
    return p ? p->ReleaseImportModel(pszPath) : 0;
}

void CVyr3DRender::SetImportPoolMode(int nMode)
{
    RenFnc(u"SetImportPoolMode()");
    if (CLumora3DCommon* p = Scene()) p->SetImportPoolMode(nMode);
}

void CVyr3DRender::DeleteImportCache(const char16_t* pszPath)
{
    RenFnc(u"DeleteImportCache()");
    if (CLumora3DCommon* p = Scene()) p->DeleteImportCache(pszPath);
}

int CVyr3DRender::GetImportTextureNum(const char16_t* pszPath)
{
    RenFnc(u"GetImportTextureNum()");
    CLumora3DCommon* p = Scene();
    return p ? p->GetColladaTextureCount(pszPath) : 0;
}

int CVyr3DRender::GetImportTextureName(const char16_t* pszPath, int nIndex, char16_t* pszDst, int nSize)
{
    RenFnc(u"GetImportTextureName()");
    CLumora3DCommon* p = Scene();
    return p ? p->GetColladaTextureUri(pszPath, nIndex, pszDst, nSize) : 0;
}

int CVyr3DRender::ReleaseImportTextures(const char16_t* pszPath)
{
    RenFnc(u"ReleaseImportTextures()");
    CLumora3DCommon* p = Scene();
    return p ? p->ReleaseImportTextures(pszPath) : 0;
}

int CVyr3DRender::SetImportTextureByIndex(const char16_t* pszPath, int nIndex, const void* pPixels, int nWidth,
                                          int nHeight, int nBits)
{
    RenFnc(u"SetImportTextureByIndex()");
    CLumora3DCommon* p = Scene();
    return p ? p->SetImportTextureByIndex(pszPath, nIndex, pPixels, nWidth, nHeight, nBits) : 0;
}

int CVyr3DRender::SetImportTextureByName(const char16_t* pszPath, const char16_t* pszName, const void* pPixels,
                                         int nWidth, int nHeight, int nBits)
{
    RenFnc(u"SetImportTextureByName()");
    CLumora3DCommon* p = Scene();
    return p ? p->SetImportTextureByName(pszPath, pszName, pPixels, nWidth, nHeight, nBits) : 0;
}

int CVyr3DRender::SetTexMemStreaming(int nOn)
{
    RenFnc(u"SetTexMemStreaming()");
    CLumora3DCommon* p = Scene();
    return p ? p->SetTexMemStreaming(nOn) : 0;
}

// The reserved entries only log; Reserved35 to Reserved38 answer 0.
int CVyr3DRender::Reserved35()
{
    RenFnc(u"Reserved35()");
    return 0;
}

int CVyr3DRender::Reserved36()
{
    RenFnc(u"Reserved36()");
    return 0;
}

int CVyr3DRender::Reserved37()
{
    RenFnc(u"Reserved37()");
    return 0;
}

int CVyr3DRender::Reserved38()
{
    RenFnc(u"Reserved38()");
    return 0;
}

void CVyr3DRender::Reserved39() { RenFnc(u"Reserved39()"); }

// ---- scenes and motions ----

void CVyr3DRender::Publish(CHANNEL& c)
{
    // Puts the working scene on air and the displayed one into the working slot. The root is read
    // before the swap, while the scene about to be shown is still current. Callers hold the pass
    // lock and m_csScene, so root and swap change as one step for the loops.
    std::lock_guard render(m_csRender);
    c.pRoot = c.pCommon->GetRoot2();
    c.pCommon->SwapCurrentScene(0);
}

// Loads into the working slot and goes on air only when complete: old meshes out, load, make
// meshes, publish, then clear away the former scene. m_csScene is taken in short pieces and
// released around each RequestTask, because the worker would otherwise wait for this thread while
// this thread waits for it.
int CVyr3DRender::LoadAndPublish(const std::function<int(CLumora3DCommon*)>& fnLoad)
{
    if (!CanWaitForWorker(u"Load3DScene")) return 0;
    const int n = Current();
    CHANNEL& c = m_channels[n];
    if (!c.pCommon) return 0;
    RequestTask(n, 2, true);
    int nResult;
    {
        std::lock_guard scene(m_csScene);
        nResult = fnLoad(c.pCommon);
    }
    if (!nResult) {
        // An unreadable file keeps the scene on air: only the working
        // slot's partial scene goes.
        RequestTask(n, 2, true);
        std::lock_guard scene(m_csScene);
        c.pCommon->Remove3DScene();
        return 0;
    }
    // The meshes exist before the scene is published, so its first frame can be drawn whole.
    RequestTask(n, 1, true);
    {
        CPassHold pass(*this);
        std::lock_guard scene(m_csScene);
        Publish(c);
    }
    // After the swap the working slot holds the scene that was on air. The worker removes its
    // meshes first, and only then does its tree go.
    RequestTask(n, 2, true);
    std::lock_guard scene(m_csScene);
    c.pCommon->Remove3DScene();
    return nResult;
}

int CVyr3DRender::Load3DScene(const char16_t* pszPath)
{
    RenFnc(u"Load3DScene()");
    return LoadAndPublish([pszPath](CLumora3DCommon* p) { return p->Load3DScene(pszPath); });
}

int CVyr3DRender::Load3DScene(CMemFile* pFile)
{
    RenFnc(u"Load3DScene()");
    return LoadAndPublish([pFile](CLumora3DCommon* p) { return p->Load3DSceneFromMemFile(pFile); });
}

// Fills the working slot and stops there: nothing is meshed or shown until the caller goes on with
// MakeMesh3DScene and Switch3DScene. It logs under the name Load3DScene.
int CVyr3DRender::Load3DSceneOnly(const char16_t* pszPath)
{
    RenFnc(u"Load3DScene()");
    CLumora3DCommon* p = Scene();
    if (!p) return 0;
    std::lock_guard scene(m_csScene);
    return p->Load3DScene(pszPath);
}

int CVyr3DRender::Load3DSceneToStored(const char16_t* pszPath, int nScene)
{
    RenFnc(u"Load3DSceneToStored()");
    CLumora3DCommon* p = Scene();
    // Slot 0 is refused because swapping with it would exchange the displayed scene.
    if (nScene <= 0 || !p) return 0;
    std::lock_guard scene(m_csScene);
    // Loading goes to the current scene, so the stored one is swapped in, loaded and swapped back
    // by repeating the same call. The scene that was in the working slot ends up there again, even
    // when the load failed.
    p->SwapCurrentScene(nScene);
    const int nResult = p->Load3DScene(pszPath);
    p->SwapCurrentScene(nScene);
    // Only the lowest bit is passed on: a load result of 3 answers 1, a result of 2 answers 0.
    return nResult & 1;
}

// Takes the displayed scene off air and deletes it. With A on air and B in the working slot, the
// first Publish shows B and moves A to the working slot, where its meshes and then its tree are
// removed. With bRestore a second Publish returns B to the working slot and leaves the display
// empty. Scene rendering stays off until StartSceneRendering.
int CVyr3DRender::Remove3DScene(int bRestore)
{
    RenFnc(u"Remove3DScene()");
    const int n = Current();
    CHANNEL& c = m_channels[n];
    c.bSceneRendering = 0;
    if (!c.pCommon) return 1;
    if (!CanWaitForWorker(u"Remove3DScene")) return 0;
    {
        CPassHold pass(*this);
        std::lock_guard scene(m_csScene);
        Publish(c);
    }
    RequestTask(n, 2, false);
    {
        std::lock_guard scene(m_csScene);
        c.pCommon->Remove3DScene();
    }
    if (bRestore) {
        CPassHold pass(*this);
        std::lock_guard scene(m_csScene);
        Publish(c);
    }
    return 1;
}

int CVyr3DRender::Play3DMotion(int nGroup)
{
    RenFnc(u"Play3DMotion()");
    std::lock_guard render(m_csRender);
    if (CVyr3DScene* p = m_channels[Current()].pRoot) {
        // A negative group addresses the whole scene; Pause3DMotion follows the same rule.
        if (nGroup < 0) p->Play(1);
        else p->PlayInGroup(1, nGroup);
    }
    return 1;
}

int CVyr3DRender::Pause3DMotion(int nGroup)
{
    RenFnc(u"Pause3DMotion()");
    std::lock_guard render(m_csRender);
    if (CVyr3DScene* p = m_channels[Current()].pRoot) {
        if (nGroup < 0) p->Stop(1);
        else p->StopInGroup(1, nGroup);
    }
    return 1;
}

int CVyr3DRender::Get3DMotionFrame()
{
    RenFnc(u"Get3DMotionFrame()");
    std::lock_guard render(m_csRender);
    CVyr3DScene* p = m_channels[Current()].pRoot;
    // The fraction is cut off, so a time of 12.9 is answered as frame 12. No scene also answers 0.
    return p ? int(p->GetTime()) : 0;
}

void CVyr3DRender::StepMotionFrame(int nFrames)
{
    RenFnc(u"StepMotionFrame()");
    StepScene(Current(), nFrames);
}

int CVyr3DRender::GetSceneTakeNum()
{
    RenFnc(u"GetSceneTakeNum()");
    CVyr3DScene* p = m_channels[Current()].pRoot;
    // -1 tells a channel without a scene apart from a scene without takes.
    return p ? p->GetMaxTakeCount(1) : -1;
}

int CVyr3DRender::Take3DMotion(int nGroup)
{
    RenFnc(u"Take3DMotion()");
    std::lock_guard render(m_csRender);
    if (CVyr3DScene* p = m_channels[Current()].pRoot) p->NextTakeInGroup(1, nGroup);
    return 1;
}

int CVyr3DRender::AdvanceMotionFrame()
{
    RenFnc(u"AdvanceMotionFrame()");
    std::lock_guard render(m_csRender);
    if (CVyr3DScene* p = m_channels[Current()].pRoot) p->AdvanceFrames(1, 1, 0, 1);
    return 1;
}

int CVyr3DRender::JumpTake3DMotion(int nTake, int nGroup)
{
    RenFnc(u"JumpTake3DMotion()");
    std::lock_guard render(m_csRender);
    if (CVyr3DScene* p = m_channels[Current()].pRoot) p->SelectTakeInGroup(nTake, 1, nGroup);
    return 1;
}

int CVyr3DRender::ReSet3DMotionAndTake()
{
    RenFnc(u"ReSet3DMotionAndTake()");
    std::lock_guard render(m_csRender);
    if (CVyr3DScene* p = m_channels[Current()].pRoot) {
        p->SetTime(0.0f, 1);
        p->ResetTake(1);
        // Taken inside the render lock; code that needs both has to keep this order to avoid a
        // deadlock.
        std::lock_guard movie(m_csMovie);
        for (MovieSlot& slot : m_movies) {
            // Skips free slots, slots without a player and movies of other scenes, so a reset here
            // does not restart another channel's movies.
            if (slot.nNumber < 0 || slot.pRoot != p || !slot.pPlayer) continue;
            // The delay counter is reloaded along with the scene time, so that a delayed movie
            // waits again from the start of the motion.
            slot.nCounter = slot.nStartDelay;
            slot.pPlayer->Stop();
            slot.pPlayer->Play(1);
        }
    }
    return 1;
}

// Without a scene this and the other end checks answer 1, so a caller polling for the end does not
// wait for a motion that cannot finish. CheckInfTake answers 0 there, as nothing is looping.
int CVyr3DRender::CheckEnd3DSceneMotion(int nGroup)
{
    RenFnc(u"CheckEnd3DSceneMotion()");
    std::lock_guard render(m_csRender);
    CVyr3DScene* p = m_channels[Current()].pRoot;
    return p ? p->CheckEndInGroup(1, nGroup) : 1;
}

int CVyr3DRender::CheckEnd3DMotion(int nGroup)
{
    RenFnc(u"CheckEnd3DMotion()");
    std::lock_guard render(m_csRender);
    CVyr3DScene* p = m_channels[Current()].pRoot;
    return p ? p->CheckTakeEndInGroup(1, 0, nGroup) : 1;
}

int CVyr3DRender::CheckStillEnd3DMotion(int nGroup)
{
    RenFnc(u"CheckStillEnd3DMotion()");
    std::lock_guard render(m_csRender);
    CVyr3DScene* p = m_channels[Current()].pRoot;
    // Both must hold: the take has ended and the media of the group have finished. A take that
    // ends while its movie still plays answers 0.
    return p ? (p->CheckTakeEndInGroup(1, 1, nGroup) && p->IsMediaFinishedInGroup(1, nGroup) ? 1 : 0) : 1;
}

int CVyr3DRender::CheckLastTake(int nGroup)
{
    RenFnc(u"CheckLastTake()");
    std::lock_guard render(m_csRender);
    CVyr3DScene* p = m_channels[Current()].pRoot;
    return p ? p->IsLastTakeInGroup(1, nGroup) : 1;
}

int CVyr3DRender::CheckInfTake(int nGroup, int nFlag)
{
    RenFnc(u"CheckInfTake()");
    std::lock_guard render(m_csRender);
    CVyr3DScene* p = m_channels[Current()].pRoot;
    return p ? p->IsEndlessLoopInGroup(1, nGroup, nFlag) : 0;
}

int CVyr3DRender::MakeMesh3DScene()
{
    RenFnc(u"MakeMesh3DScene()");
    return CanWaitForWorker(u"MakeMesh3DScene") ? RequestTask(Current(), 1, false) : 0;
}

int CVyr3DRender::RemoveMesh3DScene()
{
    RenFnc(u"RemoveMesh3DScene()");
    return CanWaitForWorker(u"RemoveMesh3DScene") ? RequestTask(Current(), 2, false) : 0;
}

// Shows the working scene. The swap needs no worker, but removal does: if the worker cannot be
// waited for, the old scene stays in the working slot and the answer is still 1. With bRemoveOld
// at 0 it stays there on purpose, and a second call brings it back.
int CVyr3DRender::Switch3DScene(int bRemoveOld)
{
    RenFnc(u"Switch3DScene()");
    const int n = Current();
    CHANNEL& c = m_channels[n];
    if (!c.pCommon) return 0;
    {
        CPassHold pass(*this);
        std::lock_guard scene(m_csScene);
        Publish(c);
    }
    if (bRemoveOld && CanWaitForWorker(u"Switch3DScene")) {
        RequestTask(n, 2, false);
        std::lock_guard scene(m_csScene);
        c.pCommon->Remove3DScene();
    }
    return 1;
}

int CVyr3DRender::SwapCurrentScene(int nScene)
{
    RenFnc(u"SwapCurrentScene()");
    CHANNEL& c = m_channels[Current()];
    if (!c.pCommon) return 0;
    CPassHold pass(*this);
    std::lock_guard scene(m_csScene);
    std::lock_guard render(m_csRender);
    // Only slot 0 changes what is on air, so only then does the channel's root follow. Other
    // numbers exchange a stored scene with the working one, and the same call again undoes it.
    if (nScene == 0) c.pRoot = c.pCommon->GetRoot2();
    c.pCommon->SwapCurrentScene(nScene);
    return 1;
}

// Runs fnOperation with the displayed scene as the current one, under the pass, scene and render
// locks. nWithout is the answer when there is no scene. The operation must leave the slots as it
// found them, because the second swap relies on that and the channel's root is not read again.
int CVyr3DRender::OnDisplayedScene(int nWithout, const std::function<int(CLumora3DCommon*)>& fnOperation)
{
    CHANNEL& c = m_channels[Current()];
    if (!c.pCommon) return nWithout;
    CPassHold pass(*this);
    std::lock_guard scene(m_csScene);
    std::lock_guard render(m_csRender);
    if (!c.pRoot) return nWithout;
    // The scene interface's layer operations act on its current scene:
    // the displayed one for the length of the call.
    c.pCommon->SwapCurrentScene(0);
    const int nResult = fnOperation(c.pCommon);
    c.pCommon->SwapCurrentScene(0);
    return nResult;
}

int CVyr3DRender::SetLayerGroupNo(int nLayer, int nGroup)
{
    RenFnc(u"SetLayerGroupNo()");
    return OnDisplayedScene(0, [&](CLumora3DCommon* p) { return p->SetLayerGroupNo(nLayer, nGroup); });
}

int CVyr3DRender::GetLayerGroupNo(int nLayer)
{
    RenFnc(u"GetLayerGroupNo()");
    return OnDisplayedScene(-1, [&](CLumora3DCommon* p) { return p->GetLayerGroupNo(nLayer); });
}

int CVyr3DRender::GetLayerCountInGroup(int nGroup)
{
    RenFnc(u"GetLayerCountInGroup()");
    return OnDisplayedScene(-1, [&](CLumora3DCommon* p) { return p->GetLayerGroupLength(nGroup); });
}

int CVyr3DRender::GetLayerNoInGroup(int nGroup, int n)
{
    RenFnc(u"GetLayerNoInGroup()");
    return OnDisplayedScene(-1, [&](CLumora3DCommon* p) { return p->GetLayerNoInGroup(nGroup, n); });
}

int CVyr3DRender::GetLayerIDInGroup(int nGroup, int n)
{
    RenFnc(u"GetLayerIDInGroup()");
    return OnDisplayedScene(0, [&](CLumora3DCommon* p) { return p->GetLayerIDInGroup(nGroup, n); });
}

int CVyr3DRender::SetLayerFlagInGroup(int nGroup, int nValue)
{
    RenFnc(u"SetLayerFlagInGroup()");
    return OnDisplayedScene(0, [&](CLumora3DCommon* p) { return p->SetLayerFlagInGroup(nGroup, nValue); });
}

int CVyr3DRender::JoinLayerGroupFromStored(int nGroup)
{
    RenFnc(u"JoinLayerGroupFromStored()");
    const int n = Current();
    CHANNEL& c = m_channels[n];
    if (!c.pCommon) return 0;
    {
        CPassHold pass(*this);
        std::lock_guard scene(m_csScene);
        std::lock_guard render(m_csRender);
        // The layers need a working scene to be joined to, so an empty one is made when the slot
        // has none.
        if (!c.pCommon->GetRoot()) c.pCommon->MakeNewScene();
        c.pCommon->AttachScene_CurrentFromTemp(0, nGroup, 1, 0, 1);
    }
    if (CanWaitForWorker(u"JoinLayerGroupFromStored")) RequestTask(n, 2, false);
    return 1;
}

// Id 0 stands for the whole displayed scene. Another id is looked up as an object of that scene,
// and an unknown one answers 0.
int CVyr3DRender::FinishRepeatAnimTexture(int nId)
{
    RenFnc(u"FinishRepeatAnimTexture()");
    std::lock_guard scene(m_csScene);
    CVyr3DScene* pRoot = m_channels[Current()].pRoot;
    if (!pRoot) return 0;
    if (nId == 0) return pRoot->FinishCurrentLoop(1);
    CVyr3DObject* p = pRoot->FindObjectByID(nId);
    return p ? p->FinishCurrentLoop(0) : 0;
}

// Joins a stored scene to the one on air. The worker makes meshes for the working slot only, so
// the stored scene is swapped in for that task and swapped back before the join. -1 means nothing
// was attached because of the slot number, the scene interface or the worker.
int CVyr3DRender::AttachStoredScene(int nScene, int a, int b, int c, int d)
{
    RenFnc(u"AttachStoredScene()");
    const int n = Current();
    CHANNEL& ch = m_channels[n];
    if (nScene < 1 || !ch.pCommon) return -1;
    if (!CanWaitForWorker(u"AttachStoredScene")) return -1;
    {
        std::lock_guard scene(m_csScene);
        ch.pCommon->SwapCurrentScene(nScene);
    }
    RequestTask(n, 1, false);
    {
        std::lock_guard scene(m_csScene);
        ch.pCommon->SwapCurrentScene(nScene);
    }
    CPassHold pass(*this);
    std::lock_guard scene(m_csScene);
    std::lock_guard render(m_csRender);
    // Makes the displayed scene current, so the join goes into the picture on air. The matching
    // swap at the end restores the working scene.
    ch.pCommon->SwapCurrentScene(0);
    const int nResult = ch.pCommon->AttachScene_CurrentFromTemp(nScene, b, a, c, d);
    // Read again while the displayed scene is still current, as the join may have given it another
    // root.
    ch.pRoot = ch.pCommon->GetRoot2();
    ch.pCommon->SwapCurrentScene(0);
    return nResult;
}

int CVyr3DRender::DetachScene(int nGroup)
{
    RenFnc(u"DetachScene()");
    CHANNEL& c = m_channels[Current()];
    if (!c.pCommon) return 0;
    // The displayed scene is made current, loses the group's layers, has its root read again and
    // is swapped back, in one hold of the locks so that no half-changed state is visible to a
    // thread that takes them.
    CPassHold pass(*this);
    std::lock_guard scene(m_csScene);
    std::lock_guard render(m_csRender);
    c.pCommon->SwapCurrentScene(0);
    c.pCommon->DeleteLayersInGroup(nGroup);
    c.pRoot = c.pCommon->GetRoot2();
    c.pCommon->SwapCurrentScene(0);
    return 1;
}

int CVyr3DRender::DetachAttachScene(int nScene, int a, int b, int c, int d)
{
    RenFnc(u"DetachAttachScene()");
    // -1 for both further groups makes the loop in DetachAttach skip them.
    return DetachAttach(nScene, a, b, c, d, -1, -1);
}

int CVyr3DRender::DetachAttachScene2(int nScene, int a, int b, int c, int d, int e, int f)
{
    RenFnc(u"DetachAttachScene2()");
    return DetachAttach(nScene, a, b, c, d, e, f);
}

// Replaces layers on air by those of a stored scene in one step. Meshes for the newcomers are made
// beforehand, the exchange runs under one hold of the three locks, and the leftovers are deleted
// afterwards. The locks are released before each RequestTask, which the worker could not finish
// otherwise.
int CVyr3DRender::DetachAttach(int nScene, int a, int b, int c, int d, int e, int f)
{
    const int n = Current();
    CHANNEL& ch = m_channels[n];
    if (nScene <= 0 || !ch.pCommon) return -1;
    if (!CanWaitForWorker(u"DetachAttachScene")) return -1;
    CLumora3DCommon* s = ch.pCommon;
    RequestTask(n, 2, false);
    {
        std::lock_guard scene(m_csScene);
        s->SwapCurrentScene(nScene);
    }
    RequestTask(n, 1, false);
    int nResult;
    {
        CPassHold pass(*this);
        std::lock_guard scene(m_csScene);
        std::lock_guard render(m_csRender);
        s->SwapCurrentScene(nScene);
        // A new working scene receives the layers leaving the display in the next line. Then the
        // stored group is joined to the displayed scene, and what remains stored is joined to the
        // working one.
        s->MakeNewScene();
        s->AttachScene_CurrentFromTemp(0, c, a, d, 1);
        s->SwapCurrentScene(0);
        nResult = s->AttachScene_CurrentFromTemp(nScene, b, a, d, 1);
        s->SwapCurrentScene(0);
        s->AttachScene_CurrentFromTemp(nScene, -1, a, d, 1);
        // The two further groups of the second form: each is joined from
        // the working scene and back, and the displayed layers of the
        // group that comes back take its number.
        const int aGroup[2] = {e, f};
        for (int nPosition = 0; nPosition < 2; ++nPosition) {
            const int nTarget = aGroup[nPosition];
            // -1 marks a group that is not used.
            if (nTarget == -1) continue;
            const int w = s->AttachScene_CurrentFromTemp(0, nTarget, nPosition, d, 1);
            const int g = s->JoinLayersToStored(0, w, nPosition, d, 1);
            s->SwapCurrentScene(0);
            // Example: for target group 5, if the join back reports group 7, the displayed layers
            // numbered 7 are renumbered 5, so callers can go on addressing them as group 5.
            for (int nLayer = 0; nLayer < 256; ++nLayer)
                if (s->GetLayerGroupNo(nLayer) == g) s->SetLayerGroupNo(nLayer, nTarget);
            s->SwapCurrentScene(0);
        }
    }
    // Meshes of the layers collected in the working scene go first, while their tree still exists;
    // the trees follow below.
    RequestTask(n, 2, false);
    CPassHold pass(*this);
    std::lock_guard scene(m_csScene);
    std::lock_guard render(m_csRender);
    s->Remove3DScene();
    // Brings in the stored slot so that it can be emptied as well. Both scenes have then been
    // removed, so there is nothing to swap back.
    s->SwapCurrentScene(nScene);
    s->Remove3DScene();
    return nResult;
}

int CVyr3DRender::SetCtrlTextureFrame(int nKey, int nFrame)
{
    RenFnc(u"SetCtrlTextureFrame()");
    std::lock_guard render(m_csRender);
    CVyr3DScene* p = m_channels[Current()].pRoot;
    return p ? p->SetTakeFrame(nKey, nFrame) : 0;
}

// Names its channel directly, so it works without touching the current one. An invalid channel or
// one without a scene answers 0, and the call is not logged.
int CVyr3DRender::SetChannelTextureFrame(int nChannel, int nKey, int nFrame)
{
    if (!IsChannel(nChannel)) return 0;
    std::lock_guard render(m_csRender);
    CVyr3DScene* p = m_channels[nChannel].pRoot;
    return p ? p->SetTakeFrame(nKey, nFrame) : 0;
}
