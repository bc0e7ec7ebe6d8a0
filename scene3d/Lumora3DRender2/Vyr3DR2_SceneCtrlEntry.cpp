// The renderer's scene control: its scene object with the double-buffered
// roots, the 61 operations under their locks, the per-frame motion step,
// draw and capture of the render thread, and the mesh requests the make
// thread runs.

#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/Format.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/qglRender.h"
#include "scene3d/Lumora3DCommon/qglWrappers.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DRender2/GlErrorList2.h"
#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_MakemeshWait.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneShaders.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_TextureStreaming.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"

namespace {

// Waits of the make thread for the render thread's odd frame; they pass at
// once while the loop sleeps, and end after the time-out while it is stuck.
constexpr DWORD kFrameWaitMs = 64;
// StreamTextures gets at most this many tries in RunMake, with one frame wait after a try that did
// not finish. With waits of 64 ms each the loop waits 16 x 64 = 1024 ms at the longest before
// SettleTextures takes over.
constexpr int kFrameWaitReload = 5;
constexpr int kStreamTries = 16;
// DetachAttachScene2 walks layer numbers 0 to 255 when it gives joined layers their old group
// number back.
constexpr int kLayers = 256;

// The builder's progress callback: one wait step for the render thread.
void WaitStep(void* pUser) { static_cast<MakemeshWait_Interface*>(pUser)->WaitFrameStep(); }

// Fifty triangles of one point each, then a cleared target: the frame
// starts from the same state whatever the driver kept of the last one.
void ClearFrame()
{
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 150; ++i) glVertex3f(0, 0, 0);
    glEnd();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The entry point exists only once the GL extensions are loaded, so before that the call does
// nothing and drawing stays with the fixed-function pipeline. Program 0 selects that pipeline
// again after a shader was used.
void UseProgram(GLuint n)
{
    if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(n);
}

// A texture of the output size without pixels, nearest filtering.
GLuint MakePictureTexture(int nWidth, int nHeight)
{
    GLuint n = 0;
    glGenTextures(1, &n);
    glBindTexture(GL_TEXTURE_2D, n);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The minifying filter must be set: GL's default expects mipmaps, and this texture has only
    // its base level, so with the default it would count as incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TexImage2DFitRGBA(nWidth, nHeight, GL_BGRA, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return n;
}

// Holds a lock for the length of a block, so early returns and nested scopes give it back without
// a call of their own. Only a reference is kept, so the lock must outlive the object. Copying is
// off because a copy would unlock a second time.
class CHold {
public:
    explicit CHold(CSemaphore_& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CHold() { m_lock.Unlock(); }
    CHold(const CHold&) = delete;
    CHold& operator=(const CHold&) = delete;

private:
    CSemaphore_& m_lock;
};

} // namespace

// Runs fn with the scene lock and the render lock held, and returns its result before either is
// given back. The order is fixed as sysLocker first, mRenderLocker second; code that took them the
// other way round could deadlock with this. fn must not wait for the make thread, since its
// requests need sysLocker themselves.
template <class F> auto CVyr3DR2_SceneCtrl_Entry::Both(F&& fn)
{
    CHold sys(mScene.sysLocker);
    CHold render(mRenderLocker);
    return fn();
}

CVyr3DR2_SceneCtrl_Entry::CVyr3DR2_SceneCtrl_Entry(CRenderMain_Interface* pOwner, int nIndex)
    : m_pOwner(pOwner), m_nIndex(nIndex)
{
    CLumora3DCommon* pCommon = CreateLumora3DCommon(1);
    // The factory returns the common base class. If the object is not a CLumora3DScene it is
    // released at once and mScene stays empty, and the methods then take their fallback results
    // through the mScene tests.
    mScene.p = dynamic_cast<CLumora3DScene*>(pCommon);
    if (!mScene.p) ReleaseLumora3DCommon(pCommon);
    m_nLastUpdate = KwClock().QueryPerformanceCounter();
    // Held at 1 or more because UpdateFrame divides by it.
    m_nFrequency = std::max<int64_t>(1, KwClock().QueryPerformanceFrequency());
}

CVyr3DR2_SceneCtrl_Entry::~CVyr3DR2_SceneCtrl_Entry()
{
    // A control deleted without Release still stops its worker's thread.
    delete m_pStreaming;
    m_pStreaming = nullptr;
    // The scene object goes after the streaming worker, which may still hold a root belonging to
    // that scene.
    ReleaseLumora3DCommon(mScene.p);
    mScene.p = nullptr;
}

// Takes an array of ten texture names, which DrawRoot copies into each draw context. A null
// pointer sets all ten to 0.
void CVyr3DR2_SceneCtrl_Entry::SetSdiTextures(const unsigned int* p10)
{
    for (int i = 0; i < 10; ++i) m_anSdiTextures[i] = p10 ? p10[i] : 0;
}

// The root being prepared, as opposed to m_pRenderedRoot, which the frames draw. No lock is taken
// here: RunRemove calls it with sysLocker held.
CVyr3DScene* CVyr3DR2_SceneCtrl_Entry::WorkRoot() { return mScene ? mScene->GetRoot() : nullptr; }

// Takes pRoot away from the streaming worker, but only if the worker holds that very root; work on
// another root goes on undisturbed. Comparison and change happen under the worker's own lock, so
// its root cannot be replaced between the two.
void CVyr3DR2_SceneCtrl_Entry::ClearStreamingRoot(CVyr3DScene* pRoot)
{
    if (!m_pStreaming || !pRoot) return;
    m_pStreaming->Lock();
    if (m_pStreaming->GetRoot() == pRoot) m_pStreaming->SetRoot(nullptr);
    m_pStreaming->Unlock();
}

// ---- the render thread ----

unsigned int CVyr3DR2_SceneCtrl_Entry::GetFrameTexture() { return m_nFrameTexture; }

CVyr3DScene* CVyr3DR2_SceneCtrl_Entry::GetRenderedRoot() { return m_pRenderedRoot; }

bool CVyr3DR2_SceneCtrl_Entry::IsShowing()
{
    CHold render(mRenderLocker);
    return m_bDisp != 0 && m_pRenderedRoot != nullptr;
}

// True only while the root marked by SetStillPicture is still the one on air and visible. With a
// streaming worker present, it must also be idle and already hold this root; a worker that has not
// been given the root yet may still have textures to bring in.
bool CVyr3DR2_SceneCtrl_Entry::IsStillPicture()
{
    CHold render(mRenderLocker);
    if (m_bDisp == 0 || m_pRenderedRoot == nullptr || m_pStillRoot != m_pRenderedRoot) return false;
    // Textures still streaming in change the picture frame by frame.
    return !m_pStreaming || (!m_pStreaming->IsStreamingBusy() && m_pStreaming->GetRoot() == m_pRenderedRoot);
}

// Stores the root itself rather than a flag. When another root goes on air the mark no longer
// matches and IsStillPicture turns false without further action. The render loop is woken after
// the lock is given back, so it does not wake only to wait for this thread.
void CVyr3DR2_SceneCtrl_Entry::SetStillPicture(int bOn)
{
    {
        CHold render(mRenderLocker);
        m_pStillRoot = bOn ? m_pRenderedRoot : nullptr;
    }
    m_pOwner->WakeRender();
}

// Operations that may change the picture call this first. It takes mRenderLocker itself, so they
// call it before taking that lock, not inside it.
void CVyr3DR2_SceneCtrl_Entry::EndStill()
{
    CHold render(mRenderLocker);
    m_pStillRoot = nullptr;
}

// Turns elapsed milliseconds into whole 16 ms steps and carries the rest in nRemainder. From a
// rest of 0, 40 ms gives 2 steps and leaves 8; the next 24 ms makes 32, so 2 steps and rest 0. A
// frame of 10 ms alone gives 0 steps and leaves 10.
int Ren2FixedSpeedSteps(int nElapsed, int& nRemainder)
{
    // Frames of 14 to 18 ms count as exactly 16, so ordinary jitter gives one step per frame.
    // Without this, frames of 17 ms would gather 1 ms each and give a double step after 16 of
    // them.
    if (std::abs(nElapsed - 16) <= 2) nElapsed = 16;
    const int t = nRemainder + nElapsed;
    const int nSteps = t / 16;
    nRemainder = t - 16 * nSteps;
    return nSteps;
}

// Starts the measurement again from now and drops the carried rest, so time that passed before the
// call is not turned into motion by the next UpdateFrame.
void CVyr3DR2_SceneCtrl_Entry::RestTiming()
{
    CHold render(mRenderLocker);
    m_nLastUpdate = KwClock().QueryPerformanceCounter();
    m_nTimeRemainder = 0;
}

// One motion step of the root on air, whether or not it is displayed: m_bDisp is not looked at, so
// a hidden scene's motion runs on. mRenderLocker is held throughout, so the root cannot be swapped
// in the middle of a step.
void CVyr3DR2_SceneCtrl_Entry::UpdateFrame()
{
    CHold render(mRenderLocker);
    CVyr3DScene* pRoot = m_pRenderedRoot;
    if (!pRoot) return;
    int nElapsed = 0;
    const int64_t nNow = KwClock().QueryPerformanceCounter();
    // Reading and clearing the flag is one operation, so a reset asked for meanwhile by
    // SwapCurrentScene is kept for the next frame. After a reset the elapsed time counts as 0: the
    // new root does not inherit the time of the old one.
    if (m_bTimingReset.exchange(0)) {
        m_nFrequency = std::max<int64_t>(1, KwClock().QueryPerformanceFrequency());
        m_nTimeRemainder = 0;
    } else {
        // A loop that slept for weeks must not wrap the count.
        nElapsed = static_cast<int>(std::clamp<int64_t>((nNow - m_nLastUpdate) * 1000 / m_nFrequency, 0, 1 << 24));
    }
    // Stored before the step-mode return below, so time spent waiting for a step request does not
    // pile up and burst out when that mode ends. As an example of the count above, 166667 ticks at
    // 10000000 per second are 16 ms, the fraction being cut.
    m_nLastUpdate = nNow;
    // The movie channels of the root advance in the loop's player stage.
    if (m_nModeRequestStep && m_nPendingStep == 0) return;
    m_evStep.ResetEvent();
    // Without a step request and without fixed speed, each pass moves the scene by one frame,
    // however long the pass took.
    int nFrames = 1;
    // Read and cleared in one operation, so a request stored by DoRequestStep at that moment is
    // either served now or left for the next pass, not wiped unseen.
    if (m_nPendingStep.exchange(0) != 0) {
        nFrames = 1;
    } else if (m_bFixedSpeed) {
        nFrames = Ren2FixedSpeedSteps(nElapsed, m_nTimeRemainder);
    }
    // The lowest bit of the owner's frame count alternates between frames: frame 8 gives 0, frame
    // 9 gives 1.
    pRoot->SetFieldParity(static_cast<int32_t>(m_pOwner->GetFrameCount() & 1));
    // The scene graph steps once even for a count of 0: a fixed-speed
    // frame shorter than the period must leave the motion where it is.
    if (nFrames > 0) pRoot->AdvanceFrames(1, nFrames, 0, static_cast<int>(m_fMotionSpeed.load()));
    // Signalled after the motion has moved, so a DoRequestStep caller that wakes finds the new
    // position in place.
    m_evStep.SetEvent();
}

// Draws one root for both DrawScene, which passes group -1, and DrawCapture, which passes the
// requested layer. Both call it with mRenderLocker held. The GL state it needs is set anew on each
// call, since a capture pass or a shader may have left other settings behind.
void CVyr3DR2_SceneCtrl_Entry::DrawRoot(CVyr3DScene* pRoot, float fAspect, const float* pRect, int nGroup)
{
    DrawContext context;
    context.nWidth = m_pOwner->GetWidth();
    context.nHeight = m_pOwner->GetHeight();
    for (int& nFlag : context.anColorMask) nFlag = 1;
    // The loop resolves or copies the picture, and every draw into the
    // scene buffer starts with a full clear.
    context.bOnlyColourAfter = Ren2ShortensPasses() ? 1 : 0;
    for (int i = 0; i < 10; ++i) context.anExternalTextures[i] = m_anSdiTextures[i];
    MPLAYER_TEXTURE_INFO table[32];
    // Id -1 marks an entry as unused before the owner fills the table. Entries still negative
    // afterwards are skipped below, so those channels keep the context's own initial values.
    for (auto& e : table) e = {0, 0, 0.0f, -1};
    m_pOwner->GetInfo_MPlayer(pRoot, table);
    for (int i = 0; i < 32; ++i)
        if (table[i].nId >= 0)
            context.aChannels[i] = {table[i].nTexture0, table[i].nTexture1, table[i].fFraction, table[i].nId};
    // Model views may contain scaling, which also scales the normals; GL then brings them back to
    // unit length, so lighting does not change with an object's size.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    UseProgram(0);
    glEnable(GL_DEPTH_TEST);
    // Projections and model views are set before Render. The matrices go to m_afDrawMatrix, the
    // same store the branch of DrawScene for empty layers fills, so later readers find them in one
    // place either way.
    pRoot->SetLayerProjections(fAspect, pRect, &context, 1.0f, nullptr);
    pRoot->CaptureLayerModelViews(&context, m_afDrawMatrix);
    pRoot->Render(nGroup, &context);
}

// Draws the frame of the root on air, or leaves it blank, all under mRenderLocker so that a swap
// falls between two frames. Hidden scenes and roots whose layers draw nothing both count as blank,
// but only the second kind still updates cameras and sound and signals m_evDraw.
void CVyr3DR2_SceneCtrl_Entry::DrawScene(float fAspect, float fLeft, float fBottom, float fRight, float fTop)
{
    CHold render(mRenderLocker);
    CVyr3DScene* pRoot = m_pRenderedRoot;
    const bool bShown = pRoot && m_bDisp;
    // A shown root whose layers draw nothing leaves the clear as it is.
    const bool bDrawsNothing = bShown && Ren2ShortensPasses() && pRoot->RendersNothing(-1);
    const bool bBlank = !bShown || bDrawsNothing;
    // A blank frame over a texture that holds one already: neither the
    // clear nor the loop's copy would change a pixel anyone reads.
    m_bFrameTextureCurrent = bBlank && Ren2ShortensPasses() && IsFramePictureBlank();
    if (!m_bFrameTextureCurrent) {
        ClearFrame();
        // Remembers which frame texture will hold a blank picture after this frame, with 0 meaning
        // none. A frame with content resets it, so the next blank one clears and copies again.
        m_nBlankTexture = bBlank ? m_nFrameTexture : 0;
    }
    // A hidden scene leaves here without setting m_evDraw, so DoRequestDraw callers are not
    // released by frames that show nothing of it.
    if (!bShown) return;
    const float rect[4] = {fLeft, fBottom, fRight, fTop};
    if (bDrawsNothing) {
        // The layers' cameras and model views stay those of this frame
        // (a pick or a tracking entry may read them before the next one),
        // and the root's sound runs on as Render runs it.
        DrawContext context;
        context.nWidth = m_pOwner->GetWidth();
        context.nHeight = m_pOwner->GetHeight();
        pRoot->SetLayerProjections(fAspect, rect, &context, 1.0f, nullptr);
        pRoot->CaptureLayerModelViews(&context, m_afDrawMatrix);
        pRoot->UpdateFrameSound(&context);
    } else {
        DrawRoot(pRoot, fAspect, rect, -1);
    }
    if (m_pStreaming) {
        // The worker gets a new root only while idle, so a running pass is not redirected halfway.
        // If it is busy, the change is tried again on the next shown frame. The request below is
        // made either way.
        if (!m_pStreaming->IsStreamingBusy() && m_pStreaming->GetRoot() != pRoot) {
            m_pStreaming->Lock();
            m_pStreaming->SetRoot(pRoot);
            m_pStreaming->Unlock();
        }
        m_pStreaming->Request();
    }
    m_evDraw.SetEvent();
}

// Serves one DoCapture request on the render thread: draws the wanted layer, copies it to the
// capture texture, passes it through the interlace program and reads it into the caller's buffer.
// The caller sleeps on m_evCapture meanwhile, so buffer and size fields stay valid after the lock
// is given back.
void CVyr3DR2_SceneCtrl_Entry::DrawCapture(float fAspect, float fLeft, float fBottom, float fRight, float fTop)
{
    uint8_t* pBuffer = m_pCaptureBuffer.load();
    if (!pBuffer) return;
    ClearFrame();
    {
        CHold render(mRenderLocker);
        // Cleared when the request is taken up, so the next frame does not serve it a second time.
        // The local copy is used from here on.
        m_pCaptureBuffer = nullptr;
        // A root taken away after the request was stored still gets its
        // (cleared) picture, so the caller is never left waiting.
        if (CVyr3DScene* pRoot = m_pRenderedRoot) {
            const float rect[4] = {fLeft, fBottom, fRight, fTop};
            DrawRoot(pRoot, fAspect, rect, m_nCaptureLayer);
        }
    }
    const int w = m_nCaptureWidth, h = m_nCaptureHeight;
    // Meshes are drawn multisampled when the renderer anti-aliases: the
    // picture is resolved before it is copied or read, else both fail and
    // the caller's buffer keeps what it held.
    m_pOwner->BindScenePictureForRead();
    glBindTexture(GL_TEXTURE_2D, m_nCaptureTexture);
    // The copied area is cut to the output size, so a capture of 4000 pixels' width on a 1920 wide
    // output copies 1920 columns.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(w, m_pOwner->GetWidth()),
                        std::min(h, m_pOwner->GetHeight()));
    glBindTexture(GL_TEXTURE_2D, 0);
    m_pOwner->BindSceneBuffer();
    // The scene buffer is used again as target for the second pass, so the first drawing is
    // cleared away. Lighting, culling and depth test are switched off because DrawRoot left them
    // on and they could spoil or drop the full-screen quad.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    const GLuint nProgram = m_pOwner->GetInterlaceProgram();
    // Without the program or its entry points the quad is drawn plain, so the caller still gets a
    // picture, without the key setting applied.
    if (nProgram && Lm3dGl().glGetUniformLocation) {
        auto& gl = Lm3dGl();
        gl.glUseProgram(nProgram);
        gl.glUniform1i(gl.glGetUniformLocation(nProgram, "interlace"), 0);
        gl.glUniform1i(gl.glGetUniformLocation(nProgram, "cvk"), m_nCaptureKey);
        gl.glUniform1f(gl.glGetUniformLocation(nProgram, "height"), static_cast<float>(h));
    }
    Ren2DrawFullScreenQuad(m_nCaptureTexture, m_nCaptureTexture);
    UseProgram(0);
    m_pOwner->BindScenePictureForRead();
    // Rows are written without padding, so the caller's buffer must hold w x h x 4 bytes: 1920 x
    // 1080 needs 8294400. GL delivers the bottom row first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pBuffer);
    m_pOwner->BindSceneBuffer();
    // Set last, when the pixels are in the buffer and the scene buffer is bound again. DoCapture
    // returns on this signal and its caller may then free the memory.
    m_evCapture.SetEvent();
}

void CVyr3DR2_SceneCtrl_Entry::Trace(const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::u16string strLine = KwFormatV(pszFormat, args);
    va_end(args);
    TraceLine(strLine.c_str());
}

// The finished text goes through "%s" and not as the format, so a percent sign in it is printed as
// it stands.
void CVyr3DR2_SceneCtrl_Entry::TraceLine(const char16_t* pszLine) { Ren2TraceBoard().Printf(u"%s", pszLine); }

// ---- the make thread ----

int CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh(KwGLSurface* hDC, int nWidth, int nHeight)
{
    CHold make(mMakeMeshLocker);
    const int nRequest = m_nRequest;
    switch (nRequest) {
    case Req_Make: RunMake(hDC, nWidth, nHeight); break;
    case Req_Remove: RunRemove(); break;
    case Req_Init: RunInit(nWidth, nHeight); break;
    case Req_Release: RunRelease(); break;
    default: break;
    }
    if (nRequest == Req_None) return Req_None;
    // Waits until the GPU has carried out the work. The caller goes on to swap roots after the
    // signal, and the render thread must then find finished textures and meshes.
    glFinish();
    // The word is freed before the event is set: a waiter in PostRequest that wakes checks it and
    // would go back to waiting if it were still taken.
    m_nRequest = Req_None;
    m_evRequestDone.SetEvent();
    return nRequest;
}

// A frame that does not come is counted and not treated as an error, so mesh work goes on even
// when the render thread stands still.
void CVyr3DR2_SceneCtrl_Entry::WaitForFrame(CKwEvent* pEvent)
{
    if (pEvent->Wait(kFrameWaitMs) != WAIT_OBJECT_0) ++m_nFrameWaitTimeouts;
}

// Builds meshes and textures of the work root. sysLocker is held for the build but mRenderLocker
// is not, so the root on air keeps being drawn. Calls that need sysLocker, swaps among them, wait
// until the build is through.
void CVyr3DR2_SceneCtrl_Entry::RunMake(KwGLSurface*, int nWidth, int nHeight)
{
    Trace(u"start CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh Req_Make scene:%d", m_nIndex);
    Ren2RecordGlError();
    CKwEvent* pFrameWait = m_pOwner->GetMakeWaitEvent();
    CVyr3DScene* pRoot = nullptr;
    {
        CHold sys(mScene.sysLocker);
        if (mScene) {
            // The audio pointer stored by SetAudioCtrl reaches the scene here, so a change takes
            // effect with the next make. A null pointer leaves the scene's setting untouched.
            if (m_pAudio) mScene->SetAudioCtrl(m_pAudio);
            mScene->SetChannel(m_nChannel);
            pRoot = mScene->GetRoot();
        }
        MakemeshWait_Interface wait(pFrameWait, kFrameWaitMs, kFrameWaitReload);
        MakeMeshContext context;
        context.pfnProgress = WaitStep;
        context.pProgressUser = &wait;
        // The builder makes a light program of its own only without one.
        context.nCutOutProgram = m_nLightingProgram;
        context.nWidth = nWidth;
        context.nHeight = nHeight;
        // No text device context on the make thread: outlines are laid
        // out by the builder's own.
        if (pRoot) pRoot->MakeMesh(nullptr, 0, &context);
        // Time-outs met inside the builder join those of WaitForFrame in one counter.
        m_nFrameWaitTimeouts += wait.GetTimeouts();
        Ren2RecordGlError();
        Trace(u"start RunStreamSetTexture CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh Req_Make scene:%d", m_nIndex);
        if (pRoot)
            for (int i = 0; i < kStreamTries; ++i) {
                if (pRoot->StreamTextures(1)) break;
                WaitForFrame(pFrameWait);
            }
        Trace(u"end RunStreamSetTexture CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh Req_Make scene:%d", m_nIndex);
        // Runs whether the loop ended because streaming was complete or because the tries were
        // used up.
        if (pRoot) pRoot->SettleTextures(1);
        Ren2RecordGlError();
    }
    // A channel newly given to a player takes the root's headers at the
    // next frame; where no channel was given (no movie in the root, or no
    // players) no frame is waited for.
    if (pRoot && m_pOwner->setTextureHeader_MPlayer(pRoot, this) != 0) WaitForFrame(pFrameWait);
    glFlush();
    Trace(u"end CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh Req_Make scene:%d", m_nIndex);
}

// Takes the work root's meshes down in order: first the streaming worker lets go of the root, then
// the movie players, and last the meshes are destroyed. The player calls run without sysLocker.
void CVyr3DR2_SceneCtrl_Entry::RunRemove()
{
    Trace(u"start CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh Req_Remove scene:%d", m_nIndex);
    CVyr3DScene* pRoot = nullptr;
    {
        CHold sys(mScene.sysLocker);
        pRoot = WorkRoot();
        // The worker must not stream a root whose textures go now.
        ClearStreamingRoot(pRoot);
    }
    if (pRoot) m_pOwner->removeTextureHeader_MPlayer(pRoot);
    m_pOwner->destroyMesh_MPlayer();
    Trace(u"start CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh Req_Remove mScene.sysLocker scene:%d", m_nIndex);
    {
        CHold sys(mScene.sysLocker);
        // Looked up again because the lock was given back in between and the work root may have
        // changed.
        if (CVyr3DScene* p = WorkRoot()) {
            // One frame is let pass before the meshes go, for 64 ms at most.
            WaitForFrame(m_pOwner->GetMakeWaitEvent());
            p->DestroyMesh();
        }
    }
    Trace(u"end CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh Req_Remove mScene.sysLocker scene:%d", m_nIndex);
    Ren2RecordGlError();
    glFlush();
    Trace(u"end CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh Req_Remove scene:%d", m_nIndex);
}

// The extensions must be loaded before the programs are made, as the program functions come from
// them. The textures are created before the locks are taken, so frames are held up only while the
// names are exchanged.
void CVyr3DR2_SceneCtrl_Entry::RunInit(int nWidth, int nHeight)
{
    LoadGlExtensions();
    m_nLightingProgram = Ren2MakeLightingProgram();
    m_nMaskProgram = Ren2MakeMaskProgram();
    UseProgram(0);
    const GLuint nFrame = MakePictureTexture(nWidth, nHeight);
    const GLuint nCapture = MakePictureTexture(nWidth, nHeight);
    {
        // The render thread reads both names every frame, under the inner
        // lock.
        m_pOwner->SyncRenderLock_inner();
        CHold render(mRenderLocker);
        m_nFrameTexture = nFrame;
        m_nCaptureTexture = nCapture;
        // A new texture holds no picture yet.
        m_nBlankTexture = 0;
        m_pOwner->SyncRenderUnlock_inner();
    }
    // Starts at 1 so that a control without a scene object does not report a plug-in error. A
    // failure is recorded with the owner and does not end the request differently: Init still
    // returns 1.
    int bMade = 1;
    {
        CHold sys(mScene.sysLocker);
        if (mScene) bMade = mScene->MakeMesh_Plugins(nullptr);
    }
    if (!bMade)
        m_pOwner->GetErrorRecoder()->SetInitError(u"CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh",
                                                  u"MakeMesh_Plugins error", errno, this);
    Ren2RecordGlError();
    glFlush();
}

// Undoes RunInit. The locks are taken in the same order as there, the owner's inner lock first and
// mRenderLocker second, and this order must be kept in both.
void CVyr3DR2_SceneCtrl_Entry::RunRelease()
{
    {
        // A frame copies into the frame texture, composes and captures from
        // it under the inner lock: the textures go between frames, or the
        // driver frees them under a draw.
        m_pOwner->SyncRenderLock_inner();
        GLuint nFrame = 0, nCapture = 0;
        {
            CHold render(mRenderLocker);
            // The members are set to 0 in the same step that takes the names out, so a later frame
            // or a second release does not find a deleted name.
            nFrame = std::exchange(m_nFrameTexture, 0u);
            nCapture = std::exchange(m_nCaptureTexture, 0u);
            // The name may come back for another texture.
            m_nBlankTexture = 0;
        }
        if (nFrame) glDeleteTextures(1, &nFrame);
        if (nCapture) glDeleteTextures(1, &nCapture);
        m_pOwner->SyncRenderUnlock_inner();
    }
    auto& gl = Lm3dGl();
    if (m_nLightingProgram && gl.glDeleteProgram) gl.glDeleteProgram(m_nLightingProgram);
    m_nLightingProgram = 0;
    if (m_nMaskProgram && gl.glDeleteProgram) gl.glDeleteProgram(m_nMaskProgram);
    m_nMaskProgram = 0;
    int bReleased = 1;
    {
        CHold sys(mScene.sysLocker);
        if (mScene) bReleased = mScene->ReleaseMesh_Plugins(nullptr);
    }
    if (!bReleased)
        m_pOwner->GetErrorRecoder()->SetInitError(u"CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh",
                                                  u"ReleaseMesh_Plugins error", errno, this);
    glFlush();
}

// ---- requests ----

int CVyr3DR2_SceneCtrl_Entry::PostRequest(int nRequest, const char16_t* pszName)
{
    Trace(u"start CVyr3DR2_SceneCtrl_Entry::%s scene:%d", pszName, m_nIndex);
    for (bool bFirst = true;; bFirst = false) {
        m_evRequestDone.Wait(INFINITE);
        if (bFirst) Trace(u"start CVyr3DR2_SceneCtrl_Entry::%s mMakeMeshLocker.Lock scene:%d", pszName, m_nIndex);
        // Two callers can pass the done event together: the word is looked
        // at under the lock, so the second waits instead of overwriting
        // the first one's request.
        mMakeMeshLocker.Lock();
        const bool bFree = m_nRequest == Req_None;
        if (bFree) {
            m_evRequestDone.ResetEvent();
            m_nRequest = nRequest;
        }
        mMakeMeshLocker.Unlock();
        if (bFree) break;
    }
    Trace(u"end CVyr3DR2_SceneCtrl_Entry::%s mMakeMeshLocker.Lock scene:%d", pszName, m_nIndex);
    // The make thread is called after mMakeMeshLocker is given back, since it takes that lock
    // before it looks at the request.
    m_pOwner->Reqest_MakeMesh();
    m_evRequestDone.Wait(INFINITE);
    Trace(u"end CVyr3DR2_SceneCtrl_Entry::%s scene:%d", pszName, m_nIndex);
    return 1;
}

// Blocks until the make thread has created programs and textures. A second call keeps the existing
// streaming worker. The pointer is set under mRenderLocker because DrawScene reads it there.
int CVyr3DR2_SceneCtrl_Entry::Init()
{
    {
        CHold render(mRenderLocker);
        if (!m_pStreaming) m_pStreaming = new CTextureStreaming();
    }
    PostRequest(Req_Init, u"Init");
    return 1;
}

int CVyr3DR2_SceneCtrl_Entry::Release()
{
    PostRequest(Req_Release, u"Release");
    CTextureStreaming* p = nullptr;
    {
        // The pointer is taken out under the lock and deleted outside it. Later frames see null
        // and skip streaming, and no frame has to wait while the worker's thread stops.
        CHold render(mRenderLocker);
        p = m_pStreaming;
        m_pStreaming = nullptr;
    }
    delete p;
    return 1;
}

// Returns 0 without troubling the make thread when there is no root to build. The check has its
// own block because sysLocker must be free again before the request is posted.
int CVyr3DR2_SceneCtrl_Entry::MakeMesh3DScene()
{
    {
        CHold sys(mScene.sysLocker);
        if (!mScene || !mScene->GetRoot()) return 0;
    }
    return PostRequest(Req_Make, u"MakeMesh3DScene");
}

int CVyr3DR2_SceneCtrl_Entry::RemoveMesh3DScene()
{
    if (!mScene) return 0;
    return PostRequest(Req_Remove, u"RemoveMesh3DScene");
}

// ---- scenes ----

namespace {
// The double-buffered load of both forms.
template <class L> int LoadSwapped(CVyr3DR2_SceneCtrl_Entry& ctrl, CSemaphore_& sys, L&& load)
{
    Ren2FncLog().Printf(u"Load3DScene()");
    // Order of a load: empty the work root's meshes, load into it, build it while the old scene
    // stays on air, swap, then clear the old scene, which is now the work root. Each request takes
    // sysLocker on the make thread, so the lock is held here only around the load and the final
    // removal.
    ctrl.RemoveMesh3DScene();
    int nResult = 0;
    {
        CHold hold(sys);
        // The result is only handed back to the caller; the later steps run whatever it is.
        nResult = load();
    }
    ctrl.MakeMesh3DScene();
    ctrl.SwapCurrentScene(0);
    ctrl.RemoveMesh3DScene();
    {
        CHold hold(sys);
        ctrl.GetCommonClass()->Remove3DScene();
    }
    return nResult;
}
} // namespace

int CVyr3DR2_SceneCtrl_Entry::Load3DScene(const char16_t* pszPath)
{
    if (!mScene) return 0;
    return LoadSwapped(*this, mScene.sysLocker, [&] { return mScene->Load3DScene(pszPath); });
}

int CVyr3DR2_SceneCtrl_Entry::Load3DScene_Mem(CMemFile* pFile)
{
    if (!mScene) return 0;
    return LoadSwapped(*this, mScene.sysLocker, [&] { return mScene->Load3DSceneFromMemFile(pFile); });
}

// Loads into the work root and stops there. Building and showing are left to the caller, with
// MakeMesh3DScene and SwapCurrentScene(0), so a scene can be prepared ahead of its time on air.
int CVyr3DR2_SceneCtrl_Entry::Load3DSceneOnly(const char16_t* pszPath)
{
    if (!mScene) return 0;
    CHold sys(mScene.sysLocker);
    return mScene->Load3DScene(pszPath);
}

int CVyr3DR2_SceneCtrl_Entry::Load3DScene_MemOnly(CMemFile* pFile)
{
    if (!mScene) return 0;
    CHold sys(mScene.sysLocker);
    return mScene->Load3DSceneFromMemFile(pFile);
}

// Takes the scene off air: the swap turns it into the work root, where its meshes and then its
// content can be removed without a frame drawing them. With bAgain a second swap exchanges the two
// roots once more, so the emptied one is on air.
int CVyr3DR2_SceneCtrl_Entry::Remove3DScene(int bAgain)
{
    EndStill();
    Ren2FncLog().Printf(u"Remove3DScene()");
    if (!mScene) return 1;
    SwapCurrentScene(0);
    RemoveMesh3DScene();
    {
        CHold sys(mScene.sysLocker);
        mScene->Remove3DScene();
    }
    if (bAgain) SwapCurrentScene(0);
    return 1;
}

int CVyr3DR2_SceneCtrl_Entry::Remove3DSceneOnly()
{
    if (!mScene) return 0;
    CHold sys(mScene.sysLocker);
    return mScene->Remove3DScene();
}

// Moves layers between the root on air and stored scene nScene, which must be above 0. Both sides
// get their meshes first. The scene object's own swap is called here and not this class's method,
// so m_pRenderedRoot and the motion timing stay as they are. MakeMesh3DScene stands between the
// locked parts because the make thread needs sysLocker.
int32_t CVyr3DR2_SceneCtrl_Entry::DetachAttachScene(int32_t nScene, int b, int32_t c, int32_t d, int e)
{
    EndStill();
    if (nScene <= 0 || !mScene) return -1;
    RemoveMesh3DScene();
    Both([&] { return mScene->MakeNewScene(); });
    MakeMesh3DScene();
    Both([&] { return mScene->SwapCurrentScene(nScene); });
    MakeMesh3DScene();
    const int32_t nResult = Both([&] {
        // The attach steps share one locked block, so no frame shows a half-finished exchange. The
        // worker lets go of the root on air first, as its layers are about to move. The swaps with
        // 0 come as a pair, which brings the roots back to their places before the lock is
        // released.
        ClearStreamingRoot(m_pRenderedRoot);
        mScene->SwapCurrentScene(nScene);
        mScene->AttachScene_CurrentFromTemp(0, d, b, e, 1);
        mScene->SwapCurrentScene(0);
        const int32_t n = mScene->AttachScene_CurrentFromTemp(nScene, c, b, e, 1);
        mScene->SwapCurrentScene(0);
        mScene->AttachScene_CurrentFromTemp(nScene, -1, b, e, 1);
        return n;
    });
    // What remains is cleared in two rounds: first the work root, then the stored scene after it
    // has been swapped in. Meshes go before content each time.
    RemoveMesh3DScene();
    Both([&] {
        mScene->Remove3DScene();
        return mScene->SwapCurrentScene(nScene);
    });
    RemoveMesh3DScene();
    Both([&] { return mScene->Remove3DScene(); });
    m_pOwner->WakeRender();
    return nResult;
}

// Works like DetachAttachScene, but builds the stored scene alone and creates the new scene inside
// the locked block. Afterwards it can put two further groups back on air. The returned number is
// that of the main attach, not of f or g.
int32_t CVyr3DR2_SceneCtrl_Entry::DetachAttachScene2(int32_t nScene, int b, int32_t c, int32_t d, int e, int32_t f,
                                                     int32_t g)
{
    EndStill();
    if (nScene <= 0 || !mScene) return -1;
    RemoveMesh3DScene();
    Both([&] { return mScene->SwapCurrentScene(nScene); });
    MakeMesh3DScene();
    const int32_t nResult = Both([&] {
        ClearStreamingRoot(m_pRenderedRoot);
        mScene->SwapCurrentScene(nScene);
        mScene->MakeNewScene();
        mScene->AttachScene_CurrentFromTemp(0, d, b, e, 1);
        mScene->SwapCurrentScene(0);
        const int32_t n = mScene->AttachScene_CurrentFromTemp(nScene, c, b, e, 1);
        mScene->SwapCurrentScene(0);
        mScene->AttachScene_CurrentFromTemp(nScene, -1, b, e, 1);
        // Groups f and g go to positions 0 and 1 of the on-air scene and
        // keep their numbers there.
        const int32_t anKeep[2] = {f, g};
        for (int nPosition = 0; nPosition < 2; ++nPosition) {
            const int32_t nGroup = anKeep[nPosition];
            // A value of -1 means no group is wanted for this position, so f and g can be used
            // independently.
            if (nGroup == -1) continue;
            const int v = mScene->AttachScene_CurrentFromTemp(0, nGroup, nPosition, e, 1);
            const int w = mScene->JoinLayersToStored(0, v, nPosition, e, 1);
            mScene->SwapCurrentScene(0);
            // Joining gives the group a number of its own, and callers go on addressing it by the
            // old one. With nGroup 7 and a joined number of 3, each layer now in group 3 is set
            // back to 7.
            for (int nLayer = 0; nLayer < kLayers; ++nLayer)
                if (mScene->GetLayerGroupNo(nLayer) == w) mScene->SetLayerGroupNo(nLayer, nGroup);
            mScene->SwapCurrentScene(0);
        }
        return n;
    });
    RemoveMesh3DScene();
    Both([&] {
        mScene->Remove3DScene();
        mScene->SwapCurrentScene(nScene);
        return mScene->Remove3DScene();
    });
    m_pOwner->WakeRender();
    return nResult;
}

CLumora3DCommon* CVyr3DR2_SceneCtrl_Entry::GetCommonClass() { return mScene.p; }

// Only visibility changes: the root on air stays in place and its motion keeps advancing, so a
// scene shown again appears at its current position and not where it was hidden.
void CVyr3DR2_SceneCtrl_Entry::Disp(int bOn)
{
    EndStill();
    m_bDisp = bOn;
    m_pOwner->WakeRender();
}

// With nScene 0 the work root goes on air; other numbers exchange it with a stored scene and leave
// the picture alone. Both locks are held, so the change falls between two frames. Meshes should be
// built beforehand, as nothing is built here.
int CVyr3DR2_SceneCtrl_Entry::SwapCurrentScene(int nScene)
{
    EndStill();
    if (!mScene) return 0;
    bool bShown = false;
    const int nResult = Both([&] {
        // Read under the render lock, as the frame reads it.
        bShown = m_bDisp != 0;
        if (nScene == 0) {
            // The root is read before the swap, because afterwards GetRoot gives the other one.
            // The timing reset keeps the first fixed-speed frame of the new scene from jumping by
            // the time that passed since the last update.
            m_bTimingReset = 1;
            m_pRenderedRoot = mScene->GetRoot();
        }
        return mScene->SwapCurrentScene(nScene);
    });
    // A hidden scene draws blank whichever root it holds, so a resting
    // loop need not draw the old pictures again for it; showing it wakes
    // the loop. Else a caption stood by behind a still one would cost a
    // whole frame before it can be shown.
    if (bShown) m_pOwner->WakeRender();
    return nResult;
}

// ---- motion of the rendered root ----

int CVyr3DR2_SceneCtrl_Entry::Play3DMotion(int32_t nGroup)
{
    EndStill();
    CHold render(mRenderLocker);
    if (!m_pRenderedRoot) return 0;
    return m_pRenderedRoot->PlayInGroup(1, nGroup) ? 1 : 0;
}

int CVyr3DR2_SceneCtrl_Entry::Pause3DMotion(int32_t nGroup)
{
    EndStill();
    CHold render(mRenderLocker);
    if (!m_pRenderedRoot) return 0;
    return m_pRenderedRoot->StopInGroup(1, nGroup) ? 1 : 0;
}

int32_t CVyr3DR2_SceneCtrl_Entry::Get3DMotionFrame(int bRelative)
{
    CHold render(mRenderLocker);
    CVyr3DScene* p = m_pRenderedRoot;
    if (!p) return 0;
    float t = p->GetTime();
    if (bRelative) t = std::max(0.0f, t - static_cast<float>(p->GetStartDelay())) * p->GetSpeed(1);
    return static_cast<int32_t>(t);
}

// Moves the motion at once on the caller's thread, independent of step mode and fixed speed. The
// render lock keeps it apart from UpdateFrame.
void CVyr3DR2_SceneCtrl_Entry::StepMotionFrame(int nFrames)
{
    EndStill();
    CHold render(mRenderLocker);
    if (m_pRenderedRoot) m_pRenderedRoot->AdvanceFrames(1, nFrames, 0, static_cast<int>(m_fMotionSpeed.load()));
}

// Without a root the answer is -1, which keeps "no scene" apart from a count of 0.
int32_t CVyr3DR2_SceneCtrl_Entry::GetSceneTakeNum()
{
    CHold render(mRenderLocker);
    return m_pRenderedRoot ? m_pRenderedRoot->GetMaxTakeCount(1) : -1;
}

int CVyr3DR2_SceneCtrl_Entry::Take3DMotion(int32_t nGroup)
{
    EndStill();
    CHold render(mRenderLocker);
    if (m_pRenderedRoot) m_pRenderedRoot->NextTakeInGroup(1, nGroup);
    return 0;
}

int CVyr3DR2_SceneCtrl_Entry::JumpTake3DMotion(int32_t nTake, int32_t nGroup)
{
    EndStill();
    CHold render(mRenderLocker);
    if (m_pRenderedRoot) m_pRenderedRoot->SelectTakeInGroup(nTake, 1, nGroup);
    return 0;
}

void CVyr3DR2_SceneCtrl_Entry::SetMode_RequestDraw(int bOn) { m_nModeRequestDraw = bOn; }
// While this mode is on, UpdateFrame moves the scene only for a request posted by DoRequestStep;
// drawing goes on as usual.
void CVyr3DR2_SceneCtrl_Entry::SetMode_RequestStep(int bOn) { m_nModeRequestStep = bOn; }
int CVyr3DR2_SceneCtrl_Entry::CheckMode_RequestDraw() { return m_nModeRequestDraw; }
int CVyr3DR2_SceneCtrl_Entry::CheckMode_RequestStep() { return m_nModeRequestStep; }

// Waits for nCount drawn frames, each with its own time limit: 5 frames of 40 ms may take 200 ms.
// One missed frame makes the result WAIT_TIMEOUT, but the remaining ones are still waited for. A
// count of 0 or less returns 0 at once.
uint32_t CVyr3DR2_SceneCtrl_Entry::DoRequestDraw(int nCount, uint32_t nMilliseconds)
{
    EndStill();
    {
        CHold render(mRenderLocker);
        if (!m_pRenderedRoot) return 0;
    }
    uint32_t nResult = 0;
    for (int i = 0; i < nCount; ++i) {
        // Reset before each wait, so the signal of an earlier frame is not counted as a new one.
        m_evDraw.ResetEvent();
        if (m_evDraw.Wait(nMilliseconds) != WAIT_OBJECT_0) nResult = WAIT_TIMEOUT;
    }
    return nResult;
}

uint32_t CVyr3DR2_SceneCtrl_Entry::DoRequestStep(int nSteps, uint32_t nMilliseconds)
{
    EndStill();
    {
        CHold render(mRenderLocker);
        if (!m_pRenderedRoot) return 0;
    }
    const int n = nSteps <= 0 ? 1 : nSteps;
    // The event is reset before the request is stored. The other way round, the render thread
    // could serve the request in between and its signal would be wiped, leaving this caller to
    // wait for the whole time limit.
    m_evStep.ResetEvent();
    m_nPendingStep = n;
    // ms x count, held below an endless wait (which INFINITE alone asks for).
    const uint64_t nTotal = nMilliseconds == INFINITE ? INFINITE
                                                       : std::min<uint64_t>(uint64_t(nMilliseconds) * uint64_t(n),
                                                                            INFINITE - 1);
    return m_evStep.Wait(static_cast<DWORD>(nTotal));
}

void CVyr3DR2_SceneCtrl_Entry::ReSet3DMotionAndTake()
{
    EndStill();
    CHold render(mRenderLocker);
    if (!m_pRenderedRoot) return;
    // Time, take and movie players go back under one lock, so no frame shows the motion restarted
    // with movies still at their old position.
    m_pRenderedRoot->SetTime(0.0f, 1);
    m_pRenderedRoot->ResetTake(1);
    m_pOwner->Restart_MPlayer(m_pRenderedRoot);
}

// Without a root the end counts as reached, so a caller polling for it does not wait on a scene
// that is gone. The other end checks answer the same way.
int CVyr3DR2_SceneCtrl_Entry::CheckEnd3DSceneMotion(int32_t nGroup)
{
    CHold render(mRenderLocker);
    return m_pRenderedRoot ? m_pRenderedRoot->CheckEndInGroup(1, nGroup) : 1;
}

int CVyr3DR2_SceneCtrl_Entry::CheckEnd3DMotion(int32_t nGroup)
{
    CHold render(mRenderLocker);
    return m_pRenderedRoot ? m_pRenderedRoot->CheckTakeEndInGroup(1, 0, nGroup) : 1;
}

int CVyr3DR2_SceneCtrl_Entry::CheckStillEnd3DMotion(int32_t nGroup)
{
    CHold render(mRenderLocker);
    if (!m_pRenderedRoot) return 1;
    // Both must hold: the take has ended and the media of the group have finished. The media are
    // not asked while the take still runs.
    return m_pRenderedRoot->CheckTakeEndInGroup(1, 1, nGroup) && m_pRenderedRoot->IsMediaFinishedInGroup(1, nGroup);
}

int CVyr3DR2_SceneCtrl_Entry::CheckLastTake(int32_t nGroup)
{
    CHold render(mRenderLocker);
    return m_pRenderedRoot ? m_pRenderedRoot->IsLastTakeInGroup(1, nGroup) : 1;
}

// Here a missing root gives 0, since nothing is looping, unlike the end checks with their 1.
int CVyr3DR2_SceneCtrl_Entry::CheckInfTake(int32_t nGroup, int bAlso)
{
    CHold render(mRenderLocker);
    return m_pRenderedRoot ? m_pRenderedRoot->IsEndlessLoopInGroup(1, nGroup, bAlso) : 0;
}

// Id 0 addresses the whole root, other ids a single object in it. An id that is not found gives 0.
int CVyr3DR2_SceneCtrl_Entry::FinishRepeatAnimTexture(uint32_t nObjectId)
{
    CHold render(mRenderLocker);
    if (!m_pRenderedRoot) return 0;
    if (nObjectId == 0) return m_pRenderedRoot->FinishCurrentLoop(1);
    CVyr3DObject* p = m_pRenderedRoot->FindObjectByID(static_cast<int32_t>(nObjectId));
    return p ? p->FinishCurrentLoop(0) : 0;
}

void CVyr3DR2_SceneCtrl_Entry::PausePausePoint(int nPoint)
{
    EndStill();
    CHold render(mRenderLocker);
    if (m_pRenderedRoot) m_pRenderedRoot->SelectCue(nPoint);
}

int CVyr3DR2_SceneCtrl_Entry::IsPausePoint()
{
    CHold render(mRenderLocker);
    return m_pRenderedRoot ? m_pRenderedRoot->IsAtCue() : 0;
}

int CVyr3DR2_SceneCtrl_Entry::GetPausePointLength()
{
    CHold render(mRenderLocker);
    return m_pRenderedRoot ? m_pRenderedRoot->GetCueCount() : 0;
}

// On, UpdateFrame moves the motion by measured time in 16 ms steps; off, by one frame per pass.
void CVyr3DR2_SceneCtrl_Entry::SetFixedSpeed(int bOn) { m_bFixedSpeed = bOn; }

int CVyr3DR2_SceneCtrl_Entry::SetCtrlTextureFrame(uint32_t nChannel, int nFrame)
{
    EndStill();
    CHold render(mRenderLocker);
    return m_pRenderedRoot ? m_pRenderedRoot->SetTakeFrame(static_cast<int32_t>(nChannel), nFrame) : 0;
}

// Stored without a lock; UpdateFrame and StepMotionFrame read it afresh with each step, so a
// change acts from the next one.
void CVyr3DR2_SceneCtrl_Entry::AdjustLongrollSpeed(float fFactor) { m_fMotionSpeed = fFactor; }

// Takes the make lock, so the pointer does not change under a running build, and the call may wait
// until that build is done. The scene itself receives the pointer in RunMake.
int CVyr3DR2_SceneCtrl_Entry::SetAudioCtrl(void* pAudio)
{
    CHold make(mMakeMeshLocker);
    m_pAudio = pAudio;
    return 1;
}

// ---- forwarded to the scene object ----

#define R2_SYS(fallback, call)                                                                                      \
    do {                                                                                                            \
        if (!mScene) return fallback;                                                                               \
        CHold sys(mScene.sysLocker);                                                                                \
        return mScene->call;                                                                                        \
    } while (0)

int CVyr3DR2_SceneCtrl_Entry::LoadCollada(const char16_t* pszPath) { R2_SYS(0, LoadCollada(pszPath)); }
int CVyr3DR2_SceneCtrl_Entry::UnloadCollada(const char16_t* pszPath) { R2_SYS(0, ReleaseImportModel(pszPath)); }
// The empty first argument turns the macro's fallback into a plain return, which a method without
// a result needs.
void CVyr3DR2_SceneCtrl_Entry::SetUseColladaBinFile(int bOn) { R2_SYS(, SetImportPoolMode(bOn)); }
void CVyr3DR2_SceneCtrl_Entry::RemoveColladaBinFile(const char16_t* pszPath) { R2_SYS(, DeleteImportCache(pszPath)); }

int CVyr3DR2_SceneCtrl_Entry::GetColladaTextureCount(const char16_t* pszPath)
{
    R2_SYS(0, GetColladaTextureCount(pszPath));
}

void CVyr3DR2_SceneCtrl_Entry::GetColladaTextureUri(const char16_t* pszPath, int nIndex, char16_t* pszBuffer,
                                                    int nSize)
{
    // Emptied first, so the caller reads an empty string and not old memory when there is no scene
    // object.
    if (pszBuffer && nSize > 0) pszBuffer[0] = 0;
    if (!mScene) return;
    CHold sys(mScene.sysLocker);
    mScene->GetColladaTextureUri(pszPath, nIndex, pszBuffer, nSize);
}

void CVyr3DR2_SceneCtrl_Entry::InitColladaChangeTexture(const char16_t* pszPath)
{
    if (!mScene) return;
    CHold sys(mScene.sysLocker);
    mScene->ReleaseImportTextures(pszPath);
}

void CVyr3DR2_SceneCtrl_Entry::ChangeColladaTexture(const char16_t* pszPath, int nIndex, const uint8_t* pPixels,
                                                    int n1, int n2, int n3)
{
    // A new texture can change what is on air, so the still mark is ended before the scene is
    // touched.
    EndStill();
    if (!mScene) return;
    CHold sys(mScene.sysLocker);
    mScene->SetImportTextureByIndex(pszPath, nIndex, pPixels, n1, n2, n3);
}

void CVyr3DR2_SceneCtrl_Entry::ChangeColladaTexture(const char16_t* pszPath, const char16_t* pszTexture,
                                                    const uint8_t* pPixels, int n1, int n2, int n3)
{
    EndStill();
    if (!mScene) return;
    CHold sys(mScene.sysLocker);
    mScene->SetImportTextureByName(pszPath, pszTexture, pPixels, n1, n2, n3);
}

void CVyr3DR2_SceneCtrl_Entry::SetTexMemStreaming(int bOn)
{
    if (!mScene) return;
    CHold sys(mScene.sysLocker);
    mScene->SetTexMemStreaming(bOn);
}

int CVyr3DR2_SceneCtrl_Entry::GetSoundPath(int nSound, char16_t* pszBuffer, size_t nSize)
{
    if (pszBuffer && nSize > 0) pszBuffer[0] = 0;
    if (!mScene) return 0;
    // The scene object takes an int size; a larger buffer is used up to it.
    const int nUnits = static_cast<int>(std::min<size_t>(nSize, 0x7FFFFFFF));
    CHold sys(mScene.sysLocker);
    return mScene->GetSoundPath(nSound, pszBuffer, nUnits);
}

int CVyr3DR2_SceneCtrl_Entry::GetSoundDelay(int nSound) { R2_SYS(0, GetSoundDelay(nSound)); }
int CVyr3DR2_SceneCtrl_Entry::IsExistSound(int nSound) { R2_SYS(0, IsExistSound(nSound)); }

#undef R2_SYS

// ---- capture ----

int CVyr3DR2_SceneCtrl_Entry::DoCapture(uint8_t* pBuffer, int32_t nWidth, int32_t nHeight, int32_t nLayer,
                                        int32_t nKey)
{
    if (!mScene || !pBuffer || nWidth <= 0 || nHeight <= 0) return 0;
    {
        CHold render(mRenderLocker);
        if (!m_pRenderedRoot) return 0;
    }
    // One capture at a time: a second caller stops here, so the request fields are not overwritten
    // while DrawCapture reads them.
    CHold one(m_captureLock);
    m_evCapture.Wait(INFINITE);
    m_evCapture.ResetEvent();
    m_nCaptureKey = nKey;
    m_nCaptureLayer = nLayer;
    m_nCaptureWidth = nWidth;
    m_nCaptureHeight = nHeight;
    // Stored last, since a non-null buffer is what DrawCapture takes as the request; key, layer
    // and size must be in place by then.
    m_pCaptureBuffer = pBuffer;
    // The render thread may sleep without limit while nothing is shown:
    // woken, it serves the capture in its next frame.
    m_pOwner->WakeRender();
    m_evCapture.Wait(INFINITE);
    return 1;
}

// ---- the rendering controller's scenes ----

namespace {
int AttachKey(qglSceneWrapper* pScene, const void* pKey, int nWhich)
{
    qglRenderWrapperR* pWrapper = qglGetRenderWrapper();
    if (!pWrapper) return 0;
    // An nWhich of 1 is passed on as 1 and other values as 0, so 2 acts like 0. The key is a
    // root's address and is used only to identify it.
    return pWrapper->AttachKey(dynamic_cast<qglSceneWrapperR*>(pScene), pKey, nWhich == 1 ? 1 : 0);
}

int DetachKey(qglSceneWrapper* pScene, const void* pKey)
{
    qglRenderWrapperR* pWrapper = qglGetRenderWrapper();
    if (!pWrapper) return 0;
    return pWrapper->DetachKey(dynamic_cast<qglSceneWrapperR*>(pScene), pKey);
}
} // namespace

// Uses the work root as key. After SwapCurrentScene(0) that same root is on air, so a scene
// attached here before the swap is detached afterwards with DetachQglScene_NowRendering.
int CVyr3DR2_SceneCtrl_Entry::AttachQglScene(qglSceneWrapper* pScene, int nWhich)
{
    EndStill();
    CVyr3DScene* pRoot = nullptr;
    if (mScene) {
        // The lock covers only the reading of the pointer and is free again before the wrapper is
        // called.
        CHold sys(mScene.sysLocker);
        pRoot = mScene->GetRoot();
    }
    return AttachKey(pScene, pRoot, nWhich);
}

int CVyr3DR2_SceneCtrl_Entry::DetachQglScene(qglSceneWrapper* pScene)
{
    EndStill();
    CVyr3DScene* pRoot = nullptr;
    if (mScene) {
        CHold sys(mScene.sysLocker);
        pRoot = mScene->GetRoot();
    }
    return DetachKey(pScene, pRoot);
}

// Same as AttachQglScene but with the root on air as key, read under mRenderLocker because
// SwapCurrentScene changes it under that lock.
int CVyr3DR2_SceneCtrl_Entry::AttachQglScene_NowRendering(qglSceneWrapper* pScene, int nWhich)
{
    EndStill();
    CVyr3DScene* pRoot = nullptr;
    {
        CHold render(mRenderLocker);
        pRoot = m_pRenderedRoot;
    }
    return AttachKey(pScene, pRoot, nWhich);
}

int CVyr3DR2_SceneCtrl_Entry::DetachQglScene_NowRendering(qglSceneWrapper* pScene)
{
    EndStill();
    CVyr3DScene* pRoot = nullptr;
    {
        CHold render(mRenderLocker);
        pRoot = m_pRenderedRoot;
    }
    return DetachKey(pScene, pRoot);
}
