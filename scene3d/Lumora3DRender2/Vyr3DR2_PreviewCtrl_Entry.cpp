// The preview entry: a window of the caller showing the composition,
// presented by the entry's own thread so that the render loop is paced by
// the window rather than by its own clock.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/DebugOutput.h"
#include "platform/ThreadPriority.h"
#include "platform/VirtualClock.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"
#include "scene3d/Lumora3DRender2/kit/WaveformMonitor.h"

namespace {

constexpr GLbitfield kAllAttribs = 0xFFFFF;
// The longest the render thread waits for a picture to be shown, and the
// preview thread for a new one: guides and pictures change on screen also
// without a running render loop.
constexpr DWORD kHandOverMs = 128;

// Fences, from GL 3.2 or GL_ARB_sync; none before. Looked up once in the
// first context that asks: every context here is of the one driver.
struct CFrameSync {
    PFNGLFENCESYNCPROC pfnFence = nullptr;
    PFNGLCLIENTWAITSYNCPROC pfnWait = nullptr;
    PFNGLDELETESYNCPROC pfnDelete = nullptr;
};

const CFrameSync& FrameSync()
{
    static const CFrameSync s_sync = [] {
        CFrameSync f;
        int nMajor = 0, nMinor = 0;
        if (const char* pszVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
            std::sscanf(pszVersion, "%d.%d", &nMajor, &nMinor);
        const char* pszExt = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        bool bArb = false;
        for (const char* p = pszExt; p && !bArb && (p = std::strstr(p, "GL_ARB_sync")); p += 11)
            bArb = (p == pszExt || p[-1] == ' ') && (p[11] == ' ' || p[11] == '\0');
        if (nMajor * 10 + nMinor < 32 && !bArb) return f;
        f.pfnFence = reinterpret_cast<PFNGLFENCESYNCPROC>(KwGLGetProcAddress("glFenceSync"));
        f.pfnWait = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(KwGLGetProcAddress("glClientWaitSync"));
        f.pfnDelete = reinterpret_cast<PFNGLDELETESYNCPROC>(KwGLGetProcAddress("glDeleteSync"));
        if (!f.pfnFence || !f.pfnWait || !f.pfnDelete) f = CFrameSync();
        return f;
    }();
    return s_sync;
}

// World units per picture pixel at depth 100.
float Unit()
{
    return static_cast<float>(std::tan(3.14159265358979323846 / 8.0) * 200.0 / 1080.0);
}

void Line(float x0, float y0, float x1, float y1)
{
    const float u = Unit();
    glVertex3f(x0 * u, y0 * u, 0.0f);
    glVertex3f(x1 * u, y1 * u, 0.0f);
}

void Rectangle(float left, float right, float top, float bottom)
{
    Line(left, top, right, top);
    Line(right, top, right, bottom);
    Line(right, bottom, left, bottom);
    Line(left, bottom, left, top);
}

} // namespace

Vyr3DR2_PreviewCtrl_Entry::Vyr3DR2_PreviewCtrl_Entry(CRenderMain_Interface* pOwner)
    : CVyr3DR2_OutputCtrl_Entry(pOwner), m_pMonitor(std::make_unique<CWaveformMonitor>())
{
}

Vyr3DR2_PreviewCtrl_Entry::~Vyr3DR2_PreviewCtrl_Entry()
{
    // A preview deleted without Release still ends its thread; its GL
    // objects go with the thread's exit.
    if (m_threadPreview.joinable()) {
        m_bStop = 1;
        for (CKwEvent* p : {m_evStart.get(), m_evThreadReady.get(), m_evFrameReady.get(), m_evFrameShown.get()})
            if (p) p->SetEvent();
        m_threadPreview.join();
    }
}

int Vyr3DR2_PreviewCtrl_Entry::Init()
{
    PostRequest(kRequestCreate);
    if (m_evThreadReady) m_evThreadReady->Wait(INFINITE);
    m_bStarted = 1;
    return 1;
}

int Vyr3DR2_PreviewCtrl_Entry::Release()
{
    m_bStarted = 0;
    m_pOwner->WakeRender();
    PostRequest(kRequestFree);
    return 1;
}

int Vyr3DR2_PreviewCtrl_Entry::EnableDraw(int bOn) { return CVyr3DR2_OutputCtrl_Entry::EnableDraw(bOn); }
int Vyr3DR2_PreviewCtrl_Entry::IsDrawEnabled() { return CVyr3DR2_OutputCtrl_Entry::IsDrawEnabled(); }
int Vyr3DR2_PreviewCtrl_Entry::AttachRender(CVyr3DR2_RenderCtrl* p, int n)
{
    return CVyr3DR2_OutputCtrl_Entry::AttachRender(p, n);
}
int Vyr3DR2_PreviewCtrl_Entry::DetachRender(CVyr3DR2_RenderCtrl* p) { return CVyr3DR2_OutputCtrl_Entry::DetachRender(p); }
void Vyr3DR2_PreviewCtrl_Entry::SetShowFPS(int bOn) { m_bShowFPS = bOn; }
float Vyr3DR2_PreviewCtrl_Entry::GetFPS() { return m_fFPS; }
void Vyr3DR2_PreviewCtrl_Entry::SetWindow(HWND hWnd) { m_hWnd = hWnd; }

void Vyr3DR2_PreviewCtrl_Entry::Start()
{
    if (m_evStart) m_evStart->SetEvent();
}

void Vyr3DR2_PreviewCtrl_Entry::SetSync(int bOn) { m_bSync = bOn; }
void Vyr3DR2_PreviewCtrl_Entry::EnableDrawGuide(int32_t nGuides) { m_nGuides = nGuides; }

void Vyr3DR2_PreviewCtrl_Entry::ChangeBGColor(float r, float g, float b, float a)
{
    m_fClear[0] = r;
    m_fClear[1] = g;
    m_fClear[2] = b;
    m_fClear[3] = a;
}

int Vyr3DR2_PreviewCtrl_Entry::RequestPicture(uint8_t* pPixels, int nWidth, int nHeight, int nBits,
                                              unsigned int* pTarget)
{
    m_evPictureDone.Wait(INFINITE);
    m_evPictureDone.ResetEvent();
    m_nPictureWidth = nWidth;
    m_nPictureHeight = nHeight;
    m_nPictureBits = nBits;
    m_pPictureData = pPixels;
    m_pPictureTarget = pTarget;
    m_nPictureRequest = 3;
    // This only wakes the make thread; the preview thread serves the
    // request at its next round, within 128 ms.
    m_pOwner->Reqest_MakeMesh();
    m_evPictureDone.Wait(INFINITE);
    m_pPictureData = nullptr;
    return 1;
}

int Vyr3DR2_PreviewCtrl_Entry::SetBGTexture(uint8_t* pPixels, int nWidth, int nHeight, int nBits)
{
    return RequestPicture(pPixels, nWidth, nHeight, nBits, &m_nBGTexture);
}

int Vyr3DR2_PreviewCtrl_Entry::SetFGTexture(uint8_t* pPixels, int nWidth, int nHeight, int nBits)
{
    return RequestPicture(pPixels, nWidth, nHeight, nBits, &m_nFGTexture);
}

void Vyr3DR2_PreviewCtrl_Entry::SetBGSwitch(int bOn) { m_bBGSwitch = bOn; }
void Vyr3DR2_PreviewCtrl_Entry::SetFGSwitch(int bOn) { m_bFGSwitch = bOn; }
void Vyr3DR2_PreviewCtrl_Entry::SetCvk(int bOn) { m_bCvk = bOn; }
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformWindow(HWND hWnd) { m_pMonitor->m_hWnd = hWnd; }
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformSwitch(int bOn) { m_pMonitor->m_bSwitch = bOn; }

void Vyr3DR2_PreviewCtrl_Entry::SetWaveformBG(uint8_t* pPixels, int nWidth, int nHeight)
{
    m_pMonitor->SetBackground(pPixels, nWidth, nHeight);
}

void Vyr3DR2_PreviewCtrl_Entry::SetWaveformPattern(int nPattern) { m_pMonitor->m_nPattern = nPattern; }
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformDrawStep(int nStep) { m_pMonitor->m_nDrawStep = nStep; }
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformBright(int nBright) { m_pMonitor->m_nBright = nBright; }

int Vyr3DR2_PreviewCtrl_Entry::SetSkipFrame(int n)
{
    m_nSkip = n <= 0 ? 1 : n;
    return 1;
}

void Vyr3DR2_PreviewCtrl_Entry::RunRequest(KwGLSurface* hDC, KwGLContext* hMakeRC, int nWidth, int nHeight)
{
    const int nRequest = m_nRequest.load();
    if (nRequest == kRequestCreate) {
        m_pOwner->SyncRenderLock_inner();
        m_hShareRC = hMakeRC;
        m_evThreadReady = std::make_unique<CKwEvent>(TRUE, FALSE);
        m_evStart = std::make_unique<CKwEvent>(TRUE, FALSE);
        m_evFrameReady = std::make_unique<CKwEvent>(TRUE, FALSE);
        m_evFrameShown = std::make_unique<CKwEvent>(TRUE, FALSE);
        KwGLMakeCurrent(nullptr, nullptr);
        m_bStop = 0;
        if (!m_threadPreview.joinable())
            m_threadPreview = KwStartThread("R2 preview", THREAD_PRIORITY_BELOW_NORMAL,
                                            KwClockThreadBody([this] { ThreadPreview(); }));
        m_evThreadReady->Wait(INFINITE);
        KwGLMakeCurrent(hDC, hMakeRC);
        m_pOwner->SyncRenderUnlock_inner();
    } else if (nRequest == kRequestFree) {
        m_pOwner->SyncRenderLock_inner();
        if (m_threadPreview.joinable()) {
            m_bStop = 1;
            for (CKwEvent* p : {m_evStart.get(), m_evThreadReady.get(), m_evFrameReady.get(), m_evFrameShown.get()})
                if (p) p->SetEvent();
            m_threadPreview.join();
            m_evThreadReady.reset();
            m_evStart.reset();
            m_evFrameReady.reset();
            m_evFrameShown.reset();
        }
        m_pOwner->SyncRenderUnlock_inner();
        KwGLMakeCurrent(hDC, hMakeRC);
        // A fence of a frame the preview thread never took.
        if (m_pFrameFence) {
            FrameSync().pfnDelete(static_cast<GLsync>(m_pFrameFence));
            m_pFrameFence = nullptr;
        }
    }
    CVyr3DR2_OutputCtrl_Entry::RunRequest(hDC, hMakeRC, nWidth, nHeight);
}

int Vyr3DR2_PreviewCtrl_Entry::Draw(int nPass)
{
    ++m_nSkipCount;
    if (m_nSkipCount % m_nSkip.load() != 0) return 0;
    return CVyr3DR2_OutputCtrl_Entry::Draw(nPass);
}

void Vyr3DR2_PreviewCtrl_Entry::PutFrame(const std::atomic<uint8_t>*, int)
{
    if (!m_bStarted.load() || !m_threadPreview.joinable() || !m_evFrameShown) return;
    {
        std::lock_guard lock(m_csFrame);
        m_evFrameShown->ResetEvent();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_nFrameTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, m_pOwner->GetWidth(), m_pOwner->GetHeight());
        glBindTexture(GL_TEXTURE_2D, 0);
        // The preview thread reads the texture in a context of its own, so
        // the copy must be complete first: the preview thread waits for
        // this fence, and this thread goes on without waiting for the copy.
        const CFrameSync& sync = FrameSync();
        if (sync.pfnFence) {
            // A frame that the preview thread did not take.
            if (m_pFrameFence) sync.pfnDelete(static_cast<GLsync>(m_pFrameFence));
            m_pFrameFence = sync.pfnFence(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            glFlush();
        }
        if (!m_pFrameFence) glFinish();
        m_evFrameReady->ResetEvent();
        m_evFrameReady->SetEvent();
    }
    m_evFrameShown->Wait(kHandOverMs);
}

void Vyr3DR2_PreviewCtrl_Entry::ThreadPreview()
{
    m_hDC = KwGLGetWindowSurface(m_hWnd);
    m_hRC = m_hDC ? CreateWindowGLContext(m_hWnd) : nullptr;
    if (m_hRC && m_hShareRC) wglShareLists(m_hShareRC, m_hRC);
    if (m_hRC) LoadGlExtensions();
    if (m_pMonitor->m_hWnd && m_hRC) m_pMonitor->InitMonitor(m_hRC, m_pMonitor->m_hWnd);
    KwGLMakeCurrent(nullptr, nullptr);
    m_evThreadReady->SetEvent();
    m_evStart->Wait(INFINITE);
    if (m_hRC) {
        KwGLMakeCurrent(m_hDC, m_hRC);
        KwGLSwapInterval(m_bSync.load() ? 1 : 0);
    }
    while (!m_bStop.load()) {
        m_evFrameReady->Wait(kHandOverMs);
        if (m_bStop.load()) break;
        std::lock_guard lock(m_csFrame);
        m_evFrameReady->ResetEvent();
        PresentRound();
        m_evFrameShown->SetEvent();
    }
    if (m_hRC) {
        KwGLMakeCurrent(m_hDC, m_hRC);
        for (unsigned int* p : {&m_nFGTexture, &m_nBGTexture}) {
            if (*p) glDeleteTextures(1, p);
            *p = 0;
        }
    }
    KwGLMakeCurrent(nullptr, nullptr);
    if (m_hRC) KwGLDeleteContext(m_hRC);
    m_hRC = nullptr;
    // The window's surface belongs to the window.
    m_hDC = nullptr;
    m_pMonitor->ReleaseMonitor();
    // A caller waiting for a picture is let go: nobody serves it now.
    m_nPictureRequest = 0;
    m_evPictureDone.SetEvent();
}

void Vyr3DR2_PreviewCtrl_Entry::PresentRound()
{
    CWaveformMonitor& monitor = *m_pMonitor;
    monitor.MakeBackground();
    if (!m_hRC) {
        // Without a context nothing can be shown; a waiting picture
        // request is answered all the same.
        m_nPictureRequest = 0;
        m_evPictureDone.SetEvent();
        return;
    }
    if (m_pFrameFence) {
        // Waited for on the CPU: a wait inside GL orders only this context's
        // commands, and the monitor reads the texture in a third context.
        // As long as the copy takes, as the finish it stands for would;
        // in slices, so that a stop is seen.
        const CFrameSync& sync = FrameSync();
        const auto fence = static_cast<GLsync>(m_pFrameFence);
        while (sync.pfnWait(fence, 0, GLuint64(kHandOverMs) * 1000000u) == GL_TIMEOUT_EXPIRED && !m_bStop.load()) {
        }
        sync.pfnDelete(fence);
        m_pFrameFence = nullptr;
    }
    if (monitor.m_hWnd && monitor.m_bSwitch.load()) {
        // Both work in the monitor's own context and return to this one.
        monitor.FeedSource(m_nFrameTexture);
        monitor.DrawMonitor();
    }
    // A window given another size has a new surface, taken here.
    if (KwGLSurface* pSurface = KwGLGetWindowSurface(m_hWnd)) m_hDC = pSurface;
    KwGLMakeCurrent(m_hDC, m_hRC);
    Lm3dApplyStandardBlend();
    ServePictureRequest();
    int nWidth = 1, nHeight = 1;
    KwGLGetSurfaceSize(m_hDC, &nWidth, &nHeight);
    glViewport(0, 0, nWidth, nHeight);
    glClearColor(m_fClear[0].load(), m_fClear[1].load(), m_fClear[2].load(), m_fClear[3].load());
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_bBGSwitch.load() && m_nBGTexture) {
        DrawPictureQuad(m_nBGTexture, true, false);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (m_nGuides.load()) {
        DrawGuides();
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    const unsigned int nProgram = m_pOwner->GetInterlaceProgram2();
    if (nProgram && gl.glUseProgram) {
        gl.glUseProgram(nProgram);
        gl.glUniform1i(gl.glGetUniformLocation(nProgram, "interlace"), 0);
        gl.glUniform1i(gl.glGetUniformLocation(nProgram, "cvk"), m_bCvk.load());
        gl.glUniform1f(gl.glGetUniformLocation(nProgram, "height"), 1080.0f);
    }
    if (m_nFrameTexture) DrawPictureQuad(m_nFrameTexture, true, true);
    if (nProgram && gl.glUseProgram) gl.glUseProgram(0);
    if (m_bFGSwitch.load() && m_nFGTexture) {
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawPictureQuad(m_nFGTexture, true, false);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    DrawFPS(0);
    if (!KwGLSwapInterval(m_bSync.load() ? 1 : 0)) OutputDebugStringA("failed wglSwapIntervalEXT\n");
    KwGLSwapBuffers(m_hDC);
}

void Vyr3DR2_PreviewCtrl_Entry::ServePictureRequest()
{
    if (m_nPictureRequest.load() != 3) return;
    const int w = m_nPictureWidth, h = m_nPictureHeight;
    GLint nMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMax);
    // A size GL cannot hold leaves the picture as it was.
    if (m_pPictureData && m_pPictureTarget && w > 0 && h > 0 && w <= nMax && h <= nMax) {
        const bool b24 = m_nPictureBits == 24;
        GLuint n = 0;
        glGenTextures(1, &n);
        glBindTexture(GL_TEXTURE_2D, n);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, b24 ? 1 : 4);
        glTexImage2D(GL_TEXTURE_2D, 0, b24 ? GL_RGB : GL_RGBA, w, h, 0, b24 ? GL_BGR : GL_BGRA, GL_UNSIGNED_BYTE,
                     m_pPictureData);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (*m_pPictureTarget) glDeleteTextures(1, m_pPictureTarget);
        *m_pPictureTarget = n;
    }
    m_nPictureRequest = 0;
    m_evPictureDone.SetEvent();
}

void Vyr3DR2_PreviewCtrl_Entry::DrawGuides()
{
    const int nGuides = m_nGuides.load();
    glPushAttrib(kAllAttribs);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const double h = std::tan(3.14159265358979323846 / 8.0);
    glFrustum(-h * 16.0 / 9.0, h * 16.0 / 9.0, -h, h, 1.0, 400.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -100.0f);
    glEnable(GL_DEPTH_TEST);
    SetBlackMaterial();
    glEnable(GL_BLEND);
    Lm3dApplyStandardBlend();
    // Lines take their colour only: a texture left bound by a picture
    // would tint them.
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
    if (nGuides & 1) {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_LINES);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(100.0f, 0.0f, 0.0f);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(0.0f, 100.0f, 0.0f);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glVertex3f(0.0f, 0.0f, 100.0f);
        glEnd();
    }
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    if (nGuides & 2) Rectangle(-959.0f, 960.0f, 540.0f, -539.0f);
    if (nGuides & 4) Rectangle(-806.0f, 806.0f, 454.0f, -454.0f);
    if (nGuides & 8) {
        Line(-614.0f, 540.0f, -614.0f, -540.0f);
        Line(614.0f, 540.0f, 614.0f, -540.0f);
    }
    if (nGuides & 16) {
        Line(-28.0f, 0.0f, 28.0f, 0.0f);
        Line(0.0f, -28.0f, 0.0f, 28.0f);
        Line(0.0f, 454.0f - 28.0f, 0.0f, 454.0f + 28.0f);
        Line(0.0f, -454.0f - 28.0f, 0.0f, -454.0f + 28.0f);
        Line(806.0f - 28.0f, 0.0f, 806.0f + 28.0f, 0.0f);
        Line(-806.0f - 28.0f, 0.0f, -806.0f + 28.0f, 0.0f);
    }
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
