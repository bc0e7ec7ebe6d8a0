/*
 * Runs one rendering thread that brings up the rendering controller, executes queued commands,
 * draws the bound output channels and copies frames out for an active memory renderer. StartThread
 * returns once Run has tried the set-up or 30 seconds are over; StopThread raises m_bStop and
 * joins the thread. In a pass the commands come first, then the frame callback and the animations,
 * then the channels with channel 1 last, then the capture, and events tell waiting callers how far
 * it got. The controller, the scenes, the pages and the transfer buffer are released on that same
 * thread by ReleaseAtExit after the last pass.
 */
#include "scene3d/yqSystem16_64/YqSvrCore.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Event.h"
#include "platform/ThreadPriority.h"
#include "platform/WinPath.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqHeartbeat.h"
#include "scene3d/yqSystem16_64/YqPendingLog.h"
#include "scene3d/yqSystem16_64/YqSvrOwner.h"
#include "scene3d/gdifd64/GdiFd.h"

namespace {

// Milliseconds. The time-out lines in StartThread and StopThread spell out 30 seconds, so a change
// here has to be carried into those texts.
constexpr DWORD kThreadWait = 30000;

// The text goes in as an argument, not as the format, so a percent sign in a controller message is
// not read as a conversion.
void PortLog(void* pContext, const char* pszText) { static_cast<IyqSvrOwner*>(pContext)->Log("%s", pszText); }

// An empty binding carries scene index -1 because 0 is a real table slot; SceneAt turns -1 into a
// null scene.
void EmptyChannel(YQ_OUTPUT_CHANNEL& c)
{
    for (YQ_BINDING& b : c.bindings) b = YQ_BINDING {nullptr, -1, 0, 0};
    c.nCount = 0;
    c.nClearMode = 0;
    std::memset(c.clearColour, 0, sizeof c.clearColour);
}

} // namespace

// The channel arrays have no initialisers of their own, so they are emptied here before the loop
// can read a count. The m_saved entries are of an unnamed type that EmptyChannel does not accept,
// hence the same steps written out again.
CyqSvrCore::CyqSvrCore(IyqSvrOwner* pOwner, CyqCommandQueue* pQueue) : m_pOwner(pOwner), m_pQueue(pQueue)
{
    for (YQ_OUTPUT_CHANNEL& c : m_channels) EmptyChannel(c);
    for (auto& s : m_saved) {
        for (YQ_BINDING& b : s.bindings) b = YQ_BINDING {nullptr, -1, 0, 0};
        s.nCount = 0;
        s.nClearMode = 0;
        std::memset(s.clearColour, 0, sizeof s.clearColour);
    }
    m_pAnimationEvent = std::make_unique<CKwEvent>(FALSE, FALSE);
    m_pAnimationEvent->SetEvent();
    m_render.SetLogger(PortLog, pOwner);
}

// A std::thread destroyed while still joinable ends the process, so a running thread is stopped
// and joined first.
CyqSvrCore::~CyqSvrCore()
{
    if (m_thread.joinable()) StopThread();
}

// Any nonzero flag selects the local table. The index is checked before either array is touched,
// which is what lets an empty binding's -1 through as a null scene.
CqglScene* CyqSvrCore::SceneAt(int nTableFlag, int nIndex) const
{
    if (nIndex < 0 || nIndex >= kScenes) return nullptr;
    return nTableFlag ? m_localScenes[nIndex] : m_scenes[nIndex];
}

// Leaves a timed mark with the owner, for example "Exec command (Check point 09:05:07.042)". When
// a frame wait times out, the server's dump prints the latest mark, which shows the step the loop
// had reached.
void CyqSvrCore::CheckPoint(const char* pszStep)
{
    SYSTEMTIME t {};
    GetLocalTime(&t);
    char sz[256];
    std::snprintf(sz, sizeof sz, "%s (Check point %02d:%02d:%02d.%03d)\n", pszStep, t.wHour, t.wMinute, t.wSecond,
                  t.wMilliseconds);
    m_pOwner->SetCheckPoint(sz);
}

// ---- thread start and stop

int CyqSvrCore::StartThread()
{
    m_pOwner->Log("Rendering thread initializing");
    m_bStop = 0;
    m_pThreadExit = std::make_unique<CKwEvent>(TRUE, FALSE);
    m_pInitDone = std::make_unique<CKwEvent>(FALSE, FALSE);
    m_pFrameDone = std::make_unique<CKwEvent>(FALSE, FALSE);
    m_pCommandDone = std::make_unique<CKwEvent>(FALSE, FALSE);
    m_pOwner->Log("Creating Rendering thread");
    std::atomic<int32_t> nId {0};
    std::atomic<bool> bRaised {false};
    CKwEvent started(TRUE, FALSE);
    const bool bRaise = std::thread::hardware_concurrency() > 1;
    // The lambda refers to locals of StartThread, so the wait on started below must not be dropped
    // or shortened: the thread writes nId and bRaised before it sets that event, and they are gone
    // once this function returns.
    m_thread = std::thread([this, &nId, &bRaised, &started, bRaise] {
        nId = static_cast<int32_t>(::syscall(SYS_gettid));
        // On one processor a raised rendering thread would starve its callers.
        if (bRaise) bRaised = KwSetThisThreadPriority(THREAD_PRIORITY_HIGHEST);
        started.SetEvent();
        Run();
    });
    started.Wait(INFINITE);
    m_nThreadId = nId;
    m_pOwner->Log("Rendering thread ID = %d", m_nThreadId);
    if (bRaise && !bRaised.load())
        m_pOwner->Log("The system did not raise the Rendering thread's priority; it runs at the normal one.");
    m_pOwner->Log("Number of Processors = %d", static_cast<int>(std::thread::hardware_concurrency()));
    m_pOwner->Log("Waiting for Rendering thread initializing");
    if (m_pInitDone->Wait(kThreadWait) != WAIT_OBJECT_0) {
        m_pOwner->Log("** TimeOut error! Waiting for Rendering thread initializing.(30sec.)");
        return 0;
    }
    m_pOwner->Log("Rendering thread initializing finish.");
    return 1;
}

int CyqSvrCore::StopThread()
{
    if (!m_thread.joinable()) return 1;
    // The reset comes before the stop flag. In the other order the thread could finish and signal
    // in between, and the reset would wipe out that signal and cost the full 30 seconds.
    m_pThreadExit->ResetEvent();
    m_bStop = 1;
    if (m_pThreadExit->Wait(kThreadWait) != WAIT_OBJECT_0)
        m_pOwner->Log("** TimeOut error! Waiting for Rendering thread closing.(30sec.)");
    // The thread uses the core to its last step, so it is joined whatever
    // the wait said.
    m_thread.join();
    // The events go only after the join, because the loop signals m_pFrameDone and m_pCommandDone
    // and Run ends by signalling m_pThreadExit.
    m_pThreadExit.reset();
    m_pInitDone.reset();
    m_pFrameDone.reset();
    m_pCommandDone.reset();
    return 1;
}

void CyqSvrCore::Run()
{
    pthread_setname_np(pthread_self(), "yqRendering");
    try {
        InitializeSubsystem();
    } catch (const std::exception& e) {
        yqRenderingThreadLog("**Rendering thread initializing failed: %s", e.what());
    }
    // Set after a failed set-up too: it says that the attempt is over, not that it worked. The
    // failure itself shows only in the log.
    m_pInitDone->SetEvent();
    m_pOwner->IncrementLoopCounter();
    CheckPoint("Loop start");
    while (m_bStop != 1) {
        // The try block sits inside the loop, so an exception costs one pass and the thread goes
        // on. That pass does not reach the loop counter's increment at the end of LoopOnce.
        try {
            LoopOnce();
        } catch (const std::exception& e) {
            m_pOwner->Log("**Rendering loop failed: %s", e.what());
        }
    }
    ReleaseAtExit();
    m_pThreadExit->SetEvent();
}

// ---- subsystem

void CyqSvrCore::InitializeSubsystem()
{
    const YQ_SYSTEM_PARAMS& params = m_pOwner->GetParams();
    yqRenderingThreadLog("start QGL-subsystem initializing.");
    // The controller finds its plug-ins in the system file's folder, told
    // to it rather than made the current directory.
    char szSystem[257] = {};
    // The field may use all 256 bytes with no terminator; the 257th byte of the zeroed buffer
    // supplies it. The log file name below is handled the same way.
    std::memcpy(szSystem, params.szSystemFile, 256);
    if (szSystem[0]) {
        const std::string strLocal = kw::LocalPath(CString(kw::Cp932ToUtf16(szSystem)));
        // A relative path is completed from the current directory before its folder is taken:
        // "/data/yq/sys.dat" gives "/data/yq".
        const std::filesystem::path folder = std::filesystem::absolute(strLocal).parent_path();
        qglSetPluginFolder(folder.c_str());
    }
    CqglVirtualRender* pRender = m_pfnCreateRender ? m_pfnCreateRender() : qglGetRender();
    m_render.Attach(pRender);
    if (pRender) {
        m_render.SetCommandTextBuffer(m_pOwner->GetLastCommandText());
        char szLog[257] = {};
        std::memcpy(szLog, params.szLogFile, 256);
        if (szLog[0]) m_render.SetLogFile(szLog);
        m_render.InitializeSystem(params.hWnd, params.nWidth, params.nHeight, params.fDisplayValue, 2, 1, 0, 1);
        yqRenderingThreadLog("finish QGL-subsystem initializing.");
        // Records 0 to 15 stand for channels 1 to 16, and one without a plug-in name is passed
        // over. A plug-in that fails is logged and the start goes on without it.
        for (int i = 0; i < 16; ++i) {
            const YQ_CHANNEL_RECORD& c = params.outputs[i];
            if (!c.pszPlugin) continue;
            yqRenderingThreadLog("start \"%s\" plugin initializing for output ch.%d.", c.pszPlugin, i + 1);
            if (m_render.InitOutputPlugin(i + 1, c.pszPlugin, c.nPluginValue) < 0)
                yqRenderingThreadLog("* \"%s\" plugin is not initialized for output ch.%d.", c.pszPlugin, i + 1);
            else
                yqRenderingThreadLog("\"%s\" plugin is initialized for output ch.%d.", c.pszPlugin, i + 1);
        }
        for (int i = 0; i < 16; ++i) {
            const YQ_CHANNEL_RECORD& c = params.inputs[i];
            if (!c.pszPlugin) continue;
            yqRenderingThreadLog("start \"%s\" plugin initializing for input ch.%d.", c.pszPlugin, i + 1);
            if (m_render.InitInputPlugin(i + 1, c.pszPlugin, c.nPluginValue) < 0)
                yqRenderingThreadLog("* \"%s\" plugin is not initialized for input ch.%d.", c.pszPlugin, i + 1);
            else
                yqRenderingThreadLog("\"%s\" plugin is initialized for input ch.%d.", c.pszPlugin, i + 1);
        }
        if (m_render.InitSerialPlugin(nullptr, params.vrCameraSettings) < 0)
            yqRenderingThreadLog("* Cannot use virtual camera controls because \"%s\" plugin is not installed.",
                                 "VR-Camera");
        void* hDC = m_render.GetDeviceContext();
        for (CGdiFdPage*& pPage : m_pPages) {
            pPage = GdiFdCreatePage();
            if (pPage) pPage->Create(hDC, kPageSide, kPageSide);
        }
        m_nActivePage = 0;
        // 1024 x 1024 x 4 is 4,194,304 bytes. The nothrow form leaves a null pointer on failure
        // instead of throwing, so users of the buffer must test it.
        m_pTransfer = new (std::nothrow) uint8_t[size_t(kPageSide) * kPageSide * 4];
    }
    yqRenderingThreadLog("QGLSysInit() finished.");
}

// ---- the frame loop

void CyqSvrCore::LoopOnce()
{
    if (CKwEvent* p = m_pFrameStartEvent.load()) p->SetEvent();
    m_render.SelectChannelBag(m_nChannelBag);
    CheckPoint("Exec command");
    ExecuteCommands();
    if (m_pCommandDone) m_pCommandDone->SetEvent();
    CheckPoint("Command Finish");
    bool bRender = true;
    // A callback that returns 0 drops the rest of the pass: no animation step, no drawing, and
    // neither the frame-done nor the frame-end event. A caller waiting for a frame then runs into
    // its time-out, although the loop counter still moves.
    if (auto pfn = m_pfnFrameCallback.load()) bRender = pfn(m_nFrame) != 0;
    if (bRender) {
        CheckPoint("Exec DIT");
        if (m_pfnStepAnimations) m_pfnStepAnimations(m_pAnimationContext, m_nFrame);
        CheckPoint("DIT Finish");
        // While paused the frame number stands still, but both events are set so that callers
        // waiting for a frame are let go.
        if (m_bPaused) {
            m_render.RenderPaused();
            if (m_pFrameDone) m_pFrameDone->SetEvent();
            if (CKwEvent* p = m_pFrameEndEvent.load()) p->SetEvent();
            CheckPoint("Pause continue");
        } else {
            ++m_nFrame;
            // A request is served once, and only in an unpaused pass. Channels 16 to 2 are drawn
            // from bag 1 with the number of the frame before, so if m_nFrame has just become 8
            // they get 7. Channel 2 is then emptied; the ordinary loop below starts at 3 and does
            // not draw it.
            if (m_bNextRequest) {
                for (int c = 16; c >= 2; --c) {
                    if (m_channels[c - 1].nCount < 1) continue;
                    CheckPoint("For next rendering");
                    RenderChannel(c, 1, m_nFrame - 1, false);
                    CheckPoint("For next rendering finish");
                }
                m_bNextRequest = 0;
                m_channels[1].nCount = 0;
            }
            for (int c = 32; c >= 3; --c) {
                CheckPoint("For 3-16 rendering");
                if (m_channels[c - 1].nCount < 1) continue;
                RenderChannel(c, 0, m_nFrame, true);
                CheckPoint("For 2-16 rendering finish");
            }
            // With nothing bound to channel 1, a cleared frame with a null scene is still
            // presented, so the main output goes on being served in every unpaused pass.
            if (m_channels[0].nCount < 1) {
                m_render.SelectOutputChannel(1);
                m_render.SetCurrentScene(nullptr);
                m_render.ClearFrame();
                m_render.RenderScene(m_nFrame);
                if (m_render.PresentChannel() < 0 || !m_render.HasRender())
                    m_pOwner->Log("** Rendering failed MAIN-OUT");
            } else {
                CheckPoint("For main rendering");
                RenderChannel(1, 0, m_nFrame, false);
            }
            CheckPoint("For main rendering finish");
            CaptureMemoryRenderer();
            if (CyqHeartbeat* p = m_pOwner->GetHeartbeat()) {
                p->MarkA();
                p->MarkB();
            }
            if (m_pFrameDone) m_pFrameDone->SetEvent();
            if (CKwEvent* p = m_pFrameEndEvent.load()) p->SetEvent();
        }
    }
    // Counts passes, not frames: it also moves while paused or when the callback refused the
    // frame. The server's alive check relies on that.
    m_pOwner->IncrementLoopCounter();
    CheckPoint("Loop start");
}

// Draws one channel, numbered from 1, by rendering its bindings in order over one clear and
// presenting once. The callbacks get the index from 0, so channel 3 reports 2, and both come from
// the copy taken at entry.
void CyqSvrCore::RenderChannel(int nChannel, int nBag, int nFrame, bool bCallbacks)
{
    YQ_OUTPUT_CHANNEL& c = m_channels[nChannel - 1];
    const YQ_CHANNEL_CALLBACKS cb = m_callbacks[nChannel - 1];
    m_render.SelectOutputChannel(nChannel);
    m_render.SelectChannelBag(nBag);
    const bool bExtra = bCallbacks && nChannel >= 3;
    if (bExtra && cb.pfnBefore) cb.pfnBefore(nChannel - 1);
    const int nCount = std::min(c.nCount, kBindings);
    for (int k = 0; k < nCount; ++k) {
        const YQ_BINDING& b = c.bindings[k];
        // The scene is looked up again by flag and index, not taken from the binding's pScene, so
        // a slot that has since been emptied gives null.
        m_render.SetCurrentScene(SceneAt(b.nTableFlag, b.nSceneIndex));
        // Only the first binding clears the frame; later ones draw over it and can ask for a depth
        // clear of their own.
        if (k == 0) {
            m_render.SetClearColor(c.clearColour[0], c.clearColour[1], c.clearColour[2], c.clearColour[3]);
            m_render.SetClearMode(c.nClearMode);
            const bool bBind = nChannel == 1 && m_pActiveMR;
            if (bBind)
                m_render.BindMemoryRenderer(m_pActiveMR->hTarget,
                                            (m_pActiveMR->params.nFlags & 0x10000) ? m_nCaptureIndex.load() : 0);
            m_render.ClearFrame();
            if (bBind) m_render.BindMemoryRenderer(m_pActiveMR->hTarget, 0);
        }
        if (b.nClearBefore) m_render.ClearDepth();
        m_render.RenderScene(nFrame);
        // Goes up once per binding on channel 1, so three bound scenes add 3 in one frame.
        if (nChannel == 1) ++m_nRenderedFrames;
    }
    const int r = m_render.PresentChannel();
    if (nChannel == 1) {
        if (r < 0 || !m_render.HasRender()) m_pOwner->Log("** Rendering failed MAIN-OUT");
    } else if (r < 0 || !m_render.HasRender()) {
        m_pOwner->Log("** Rendering failed out - %d ch.", nChannel);
    }
    if (bExtra && cb.pfnAfter) cb.pfnAfter(nChannel - 1);
}

// Counts m_nCaptureFrame up by one per unpaused frame and captures within the inclusive range from
// nFirstFrame to nLastFrame. After a capture, nInterval frames are left out: with range 10 to 16,
// interval 2 and m_nSkip at 0, frames 10, 13 and 16 are taken.
void CyqSvrCore::CaptureMemoryRenderer()
{
    if (!m_bMRRunning || !m_pActiveMR) return;
    CheckPoint("For MR rendering");
    YQ_MEMORY_RENDERER& mr = *m_pActiveMR;
    const YQ_MR_PARAMS& p = mr.params;
    if (mr.nFirstFrame <= m_nCaptureFrame && m_nCaptureFrame <= mr.nLastFrame) {
        if (m_nSkip == 0) {
            // Negative sizes count as 0, since turned into size_t they would become huge.
            const size_t cbFrame = size_t(std::max(p.nWidth, 0)) * size_t(std::max(p.nHeight, 0)) * 4;
            const int nMode = p.nFlags & 0xF;
            if (nMode == 0) {
                const int nIndex = m_nCaptureIndex;
                // Mode 0 fills the buffer frame after frame and stops at nCapacity, with no
                // callback from then on. At 1920 x 1080 a frame takes 8,294,400 bytes, so index 2
                // starts at byte 16,588,800.
                if (p.pCaptureBuffer && nIndex < p.nCapacity) {
                    uint8_t* pFrame = p.pCaptureBuffer + cbFrame * nIndex;
                    m_render.ReadBackFrame(pFrame);
                    const YQ_MR_FRAME frame {&mr, nIndex, pFrame};
                    if (p.pfnFrame) p.pfnFrame(&frame);
                    ++m_nCaptureIndex;
                }
            } else if (nMode == 1) {
                // Mode 1 overwrites the start of the buffer each time and reports the capture
                // frame number instead of a buffer index. Its callback runs even without a buffer.
                if (p.pCaptureBuffer) m_render.ReadBackFrame(p.pCaptureBuffer);
                const YQ_MR_FRAME frame {&mr, m_nCaptureFrame, p.pCaptureBuffer};
                if (p.pfnFrame) p.pfnFrame(&frame);
                ++m_nCaptureIndex;
            }
            m_nSkip = mr.nInterval;
        } else {
            --m_nSkip;
        }
    }
    // Tested after the read-back, so the last frame is in place when the event is set. It is set
    // again in every later pass until the capture is stopped.
    if (m_nCaptureFrame >= mr.nLastFrame && p.pDoneEvent) p.pDoneEvent->SetEvent();
    ++m_nCaptureFrame;
    CheckPoint("For MR rendering finish");
}

// ---- exit

void CyqSvrCore::ReleaseAtExit()
{
    // Goes from the dependent objects to the controller: the active renderer is stopped, the
    // memory renderers and the scenes are deleted while the controller is still attached, and only
    // then is it given back.
    if (m_pActiveMR) m_render.StopMemoryRendererObject();
    m_pActiveMR = nullptr;
    m_bMRRunning = 0;
    for (YQ_MEMORY_RENDERER*& p : m_memoryRenderers) {
        if (!p) continue;
        m_render.DeleteMemoryRendererObject(p->hTarget);
        delete p;
        p = nullptr;
    }
    if (CqglVirtualRender* pRender = m_render.Render()) {
        m_render.SetCurrentScene(nullptr);
        for (int i = 0; i < kScenes; ++i) {
            m_render.DeleteSceneObject(m_scenes[i]);
            m_scenes[i] = nullptr;
            m_render.DeleteSceneObject(m_localScenes[i]);
            m_localScenes[i] = nullptr;
        }
        m_pCurrentScene = nullptr;
        // Detached before it is deleted, so that the port is not left holding a pointer to a
        // destroyed controller.
        m_render.Attach(nullptr);
        qglDeleteRender(pRender);
    }
    for (CGdiFdPage*& pPage : m_pPages) {
        GdiFdReleasePage(pPage);
        pPage = nullptr;
    }
    delete[] m_pTransfer;
    m_pTransfer = nullptr;
}
