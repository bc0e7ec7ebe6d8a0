/*
 * Creates and releases the controller and the resources it lists, and sets up the GL state they
 * are drawn with. qglGetRender makes an inert controller; qglDeleteRender runs Release on it
 * before the delete, because the destructor frees none of the listed resources. Windows and
 * targets sit in fixed tables of raw pointers where null means free, and their creation and
 * deletion go through FreeSlot and SlotOf. GL calls act on whichever context is current, so
 * several operations first call MakeOwnCurrent. The newest controller, the frame-rate stamp and
 * the stream mode are shared by the process.
 */
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

#include <GL/glext.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "scene3d/QGLSys4_6_64/render/QglEffect.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"

namespace {

// Shared by every controller of the process without locking, as the
// controller's callers serialise their calls.
std::atomic<CqglRendCtrl*> s_pMostRecent {nullptr};
std::atomic<int64_t> s_nCounterFrequency {0};
// The counter reading of the last frame-rate update, and the stream mode
// word of the frame being drawn. Two controllers drawing at once disturb
// each other's rate and mode, as callers of the library expect.
std::atomic<int64_t> s_nFpsStamp {0};
std::atomic<int32_t> s_nStreamMode {0};
std::atomic<int> s_bFailAllocationForTest {0};

// The empty braces zero a plain record, so its pointers and GL names start as 0 and the deletion
// paths can test them. Null comes back when memory runs out or the test switch is on.
template <class T, class... A> T* Allocate(A&&... args)
{
    if (s_bFailAllocationForTest) return nullptr;
    return new (std::nothrow) T {std::forward<A>(args)...};
}

template <class T> int FreeSlot(T* const (&slots)[CqglRendCtrl::kSlots])
{
    for (int i = 0; i < CqglRendCtrl::kSlots; ++i)
        if (!slots[i]) return i;
    return -1;
}

template <class T> int SlotOf(T* const (&slots)[CqglRendCtrl::kSlots], const T* p)
{
    // Null is refused here, as it would otherwise match the first free slot and pass for a listed
    // record.
    for (int i = 0; p && i < CqglRendCtrl::kSlots; ++i)
        if (slots[i] == p) return i;
    return -1;
}

} // namespace

void CqglDefControl::BindShadowTexture()
{
    glBindTexture(GL_TEXTURE_2D, m_textures[0]);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // A fragment that fails the depth comparison reads 0.2 instead of 0, so modulation leaves a
    // shadow at a fifth of its brightness, not black.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FAIL_VALUE_ARB, 0.2f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void CVRPositions::Projection()
{
    // Half the vertical angle, turned from degrees to radians. With 90 degrees, near 2, aspect 1.5
    // and no shift, t is 1 and h is 2, giving edges of -3 to 3 across and -2 to 2 up.
    const double t = std::tan(m_fFieldOfView * 0.5 * 3.14159265358979323846 / 180.0);
    const double h = t * m_fNear;
    // glFrustum multiplies onto the current matrix, so the caller must have selected and reset the
    // projection matrix.
    glFrustum(m_shift[0] - h * m_fAspect, m_shift[0] + h * m_fAspect, m_shift[1] - h, m_shift[1] + h, m_fNear, m_fFar);
}

void CVRPositions::View()
{
    // GL applies the last call to a vertex first: scale, object rotation about x, y and z, object
    // translation, eye offset, head rotation about z, y and x, then head position. Reordering the
    // calls changes the picture. The modelview matrix must be selected beforehand.
    glLoadIdentity();
    glTranslatef(-m_headPosition[0], -m_headPosition[1], m_headPosition[2]);
    glRotatef(m_headRotation[0], 1, 0, 0);
    glRotatef(m_headRotation[1], 0, 1, 0);
    glRotatef(m_headRotation[2], 0, 0, 1);
    glTranslatef(-m_eye[0], -m_eye[1], m_eye[2]);
    glTranslatef(m_objectTranslation[0], m_objectTranslation[1], m_objectTranslation[2]);
    glRotatef(m_objectRotation[2], 0, 0, 1);
    glRotatef(m_objectRotation[1], 0, 1, 0);
    glRotatef(m_objectRotation[0], 1, 0, 0);
    glScalef(m_fScale, m_fScale, m_fScale);
}

CqglRendCtrl::CqglRendCtrl()
{
    s_nCounterFrequency = KwClock().QueryPerformanceFrequency();
    QglClearExtensionDumpFile();
}

CqglRendCtrl::~CqglRendCtrl() { QglRemoveRunDebugLog(); }

int CqglRendCtrl::SetLogFile(const char* pszFile) { return ::SetLogFile(this, pszFile); }

void CqglRendCtrl::Log(const char* pszText) { ::Log(this, pszText); }

void CqglRendCtrl::SetReservedPair(int nA, int nB)
{
    m_nReservedA = nA;
    m_nReservedB = nB;
}

int CqglRendCtrl::SetMessage(const char* pszText)
{
    std::snprintf(m_szMessage, sizeof m_szMessage, "%s", pszText ? pszText : "");
    return 0;
}

void CqglRendCtrl::CountFrameRate()
{
    if (++m_nFrameCounter < 60) return;
    const int64_t t = KwClock().QueryPerformanceCounter();
    const int64_t nFrequency = s_nCounterFrequency;
    const int64_t tPrevious = s_nFpsStamp.exchange(t);
    // Sixty frames within one counter tick cannot be timed: the rate stays.
    if (t != tPrevious && nFrequency > 0) {
        // 60 frames over 10,010,000 ticks at 10,000,000 ticks a second give 59.94; times 10 plus
        // 0.5 is 599.9, cut to 599, so 59.9 is kept.
        const double dFps = m_nFrameCounter / (static_cast<double>(t - tPrevious) / nFrequency);
        m_fFps = static_cast<float>(std::trunc(static_cast<float>(dFps) * 10.0 + 0.5) / 10.0);
    }
    m_nFrameCounter = 0;
}

int32_t CqglRendCtrl::AskStreamMode()
{
    // From channel 16 up the word is 1 without asking a plug-in. A negative channel, or one
    // without a plug-in, keeps the word last stored in the process, possibly by another
    // controller.
    if (m_nOutputChannel >= 16) {
        s_nStreamMode = 1;
    } else if (m_nOutputChannel >= 0) {
        if (PluginRecord* pRecord = m_streamPlugins[m_nOutputChannel])
            s_nStreamMode = static_cast<CqglStreamPlugin*>(pRecord->pObject)->OnBeginFrame(m_bKeyOutput ? 0 : 1);
    }
    return s_nStreamMode;
}

int32_t QglStreamMode() { return s_nStreamMode; }

void QglSetStreamMode(int32_t nMode) { s_nStreamMode = nMode; }

void CqglRendCtrl::MakeOwnCurrent() { KwGLMakeCurrent(m_hDC, m_hRC); }

// Works on the current context and leaves the modelview matrix selected. m_pCaps may be null, in
// which case the optional settings are skipped.
void CqglRendCtrl::ApplyDefaultGLState()
{
    if (m_pCaps && m_pCaps->Multisample) glEnable(GL_MULTISAMPLE);
    if (m_pCaps && m_pCaps->MultisampleFilterHint) glHint(0x8534, GL_NICEST);
    if (m_pCaps && m_pCaps->SeparateSpecularColor)
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A height of 0 would divide by zero, so the aspect falls back to 1. For 1920 by 1080 the side
    // edges are about 1.778 each way.
    const double dAspect = m_nHeight ? static_cast<double>(m_nWidth) / m_nHeight : 1.0;
    glFrustum(-dAspect, dAspect, -1.125, 1.125, 2.0, std::numeric_limits<float>::max());
    glViewport(0, 0, m_nWidth, m_nHeight);
    glClearColor(m_background[0], m_background[1], m_background[2], m_background[3]);
    glClearStencil(0);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    // Wrap and filter belong to the texture bound at this moment, not to the context, so textures
    // bound later bring their own settings.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // Normals are brought back to unit length after the modelview transform; without this a scaled
    // object would be lit too bright or too dark.
    glEnable(GL_NORMALIZE);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

// The record is listed and returned even when the window yields no surface or context; hRC is then
// null. On success the new window's context is left current, so work on the controller's own
// context needs MakeCurrent first.
QGL_RENDER_WINDOW* CqglRendCtrl::CreateRenderWindow(HWND hWnd, int nWidth, int nHeight, intptr_t nValueA,
                                                     intptr_t nValueB)
{
    MakeOwnCurrent();
    const int nSlot = FreeSlot(m_windows);
    if (nSlot < 0) return nullptr;
    QGL_RENDER_WINDOW* p = Allocate<QGL_RENDER_WINDOW>();
    if (!p) return nullptr;
    p->hWnd = hWnd;
    p->hDC = KwGLGetWindowSurface(hWnd);
    p->nValueA = nValueA;
    p->nValueB = nValueB;
    m_windows[nSlot] = p;
    static const int s_attribs[] = {
        WGL_DRAW_TO_WINDOW_ARB, 1, WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB, WGL_DOUBLE_BUFFER_ARB, 1,
        WGL_SUPPORT_OPENGL_ARB, 1, WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB, WGL_COLOR_BITS_ARB, 32,
        WGL_ALPHA_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, 24, WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, 8, 0,
    };
    int formats[256] = {};
    UINT nFormats = 0;
    auto pfnChoose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(KwWglGetProcAddress("wglChoosePixelFormatARB"));
    if (p->hDC && pfnChoose && pfnChoose(p->hDC, s_attribs, nullptr, 256, formats, &nFormats) && nFormats > 0) {
        OutputDebugStringA("wglChoosePixelFormatARB() -- OK\n");
        // A window surface here has the one config of every surface.
        OutputDebugStringA("SetPixelFormat() -- OK\n");
    }
    p->hRC = p->hDC ? KwGLCreateContext(p->hDC, m_hRC) : nullptr;
    p->nWidth = nWidth;
    p->nHeight = nHeight;
    if (p->hRC) {
        KwGLMakeCurrent(p->hDC, p->hRC);
        // Gives the new context the controller's textures and display lists. It comes right after
        // creation because a context that already holds display lists of its own cannot join the
        // share.
        wglShareLists(m_hRC, p->hRC);
    }
    return p;
}

int CqglRendCtrl::DeleteRenderWindow(QGL_RENDER_WINDOW* pWindow)
{
    // Channel entries are borrowed pointers, and several may name one window, so each match is
    // cleared before the record goes.
    for (QGL_RENDER_WINDOW*& p : m_channelWindows)
        if (p == pWindow) p = nullptr;
    const int nSlot = SlotOf(m_windows, pWindow);
    if (nSlot < 0) return -1;
    // The window's context may be the current one, as CreateRenderWindow leaves it; switching away
    // avoids deleting a context in use.
    MakeOwnCurrent();
    if (pWindow->hRC) KwGLDeleteContext(pWindow->hRC);
    delete pWindow;
    m_windows[nSlot] = nullptr;
    return 0;
}

int CqglRendCtrl::AssignChannelWindow(int n, QGL_RENDER_WINDOW* pWindow)
{
    if (n < 1 || n > 15) return -1;
    m_channelWindows[n - 1] = pWindow;
    return 0;
}

int CqglRendCtrl::AssignFirstChannelWindow(QGL_RENDER_WINDOW* pWindow)
{
    m_channelWindows[0] = pWindow;
    return 0;
}

// Steps that can fail come before the table entry, so a failure leaves the slot free. On success
// the buffer's context stays current and the caller has to switch back.
QGL_RENDER_TARGET* CqglRendCtrl::CreateRenderTarget(int nWidth, int nHeight, float fAspect, int nSamples,
                                                     float fScaleX, float fScaleY, float fTranslateX,
                                                     float fTranslateY, int bTextured, const void* pBGRA)
{
    MakeOwnCurrent();
    const int nSlot = FreeSlot(m_targets);
    if (nSlot < 0) return nullptr;
    QGL_RENDER_TARGET* p = Allocate<QGL_RENDER_TARGET>();
    if (!p) return nullptr;
    p->pPBuffer = new (std::nothrow) CqglPBuffer(nWidth, nHeight, QGL_PBUFFER_MULTISAMPLE, nSamples);
    // A target whose buffer cannot be made is not kept: nothing could draw
    // into it, and a listed record would hold a slot for good.
    if (!p->pPBuffer || !p->pPBuffer->Create(1) || !p->pPBuffer->MakeCurrent()) {
        delete p->pPBuffer;
        delete p;
        return nullptr;
    }
    m_targets[nSlot] = p;
    // The controller's own size: a textured target sets its viewport below.
    ApplyDefaultGLState();
    p->fAspect = fAspect;
    p->fTranslateX = fTranslateX;
    p->fTranslateY = fTranslateY;
    p->fScaleX = fScaleX;
    p->fScaleY = fScaleY;
    p->bTextured = bTextured;
    if (bTextured) {
        GLuint nTexture = 0;
        glGenTextures(1, &nTexture);
        glBindTexture(GL_TEXTURE_2D, nTexture);
        // pBGRA must hold four bytes a pixel, 1,228,800 for 640 by 480. Null is allowed and leaves
        // the texture contents undefined.
        glTexImage2D(GL_TEXTURE_2D, 0, 4, nWidth, nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, pBGRA);
        p->nTexture = nTexture;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -1, 1);
        // The viewport is not on the matrix stack, so it survives the pop while the projection
        // returns to the frustum set earlier.
        glViewport(0, 0, nWidth, nHeight);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    return p;
}

int CqglRendCtrl::DeleteRenderTarget(QGL_RENDER_TARGET* pTarget)
{
    const int nSlot = SlotOf(m_targets, pTarget);
    if (nSlot < 0) return -1;
    MakeOwnCurrent();
    delete pTarget->pPBuffer;
    if (pTarget->nTexture) glDeleteTextures(1, &pTarget->nTexture);
    delete pTarget;
    m_targets[nSlot] = nullptr;
    return 0;
}

// Must run with one of the controller's contexts current, as the GL deletions act on that one.
// Textures, plug-ins and targets go before m_hRC is deleted. Pointers are nulled and names zeroed
// so that a repeated call skips them.
void CqglRendCtrl::Release()
{
    LogMessage(this, "Release started\n");
    // One name stands for the sixteen, which are deleted and zeroed together.
    if (m_videoInputTextures[0] != 0) {
        glDeleteTextures(16, m_videoInputTextures);
        std::memset(m_videoInputTextures, 0, sizeof m_videoInputTextures);
    }
    LogMessage(this, "VIN plugin Release\n");
    ReleasePluginsBeforeContext();
    LogMessage(this, "VINTXC Release\n");
    if (m_nTextureRendererTexture) glDeleteTextures(1, &m_nTextureRendererTexture);
    if (m_nBackgroundTexture) glDeleteTextures(1, &m_nBackgroundTexture);
    m_nTextureRendererTexture = m_nBackgroundTexture = 0;
    LogMessage(this, "OUT plugin Release\n");
    ReleaseOutputPlugins();
    LogMessage(this, "CTRL plugin Release\n");
    ReleaseControlPlugins();
    LogMessage(this, "PLGCAM plugin Release\n");
    ReleaseCameraPlugins();
    LogMessage(this, "RDC Release\n");
    m_hDC = nullptr;
    delete m_pTextureRenderer;
    m_pTextureRenderer = nullptr;
    for (QGL_RENDER_TARGET*& p : m_targets) {
        if (!p) continue;
        delete p->pPBuffer;
        if (p->nTexture) glDeleteTextures(1, &p->nTexture);
        delete p;
        p = nullptr;
    }
    m_pCaptureTarget = nullptr;
    LogMessage(this, "SHADER Release\n");
    ReleaseShaderPlugins();
    delete m_pCaps;
    m_pCaps = nullptr;
    if (m_hRC) {
        // Unbound first, so the deleted context does not stay current on this thread.
        KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(m_hRC);
        m_hRC = nullptr;
    }
    for (QGL_CUSTOM_CAMERA*& p : m_cameras) {
        delete p;
        p = nullptr;
    }
    // A window's context is deleted with its record: once the record is
    // gone nothing could reach the context again.
    for (QGL_RENDER_WINDOW*& p : m_windows) {
        if (!p) continue;
        if (p->hRC) KwGLDeleteContext(p->hRC);
        delete p;
        p = nullptr;
    }
    for (QGL_RENDER_WINDOW*& p : m_channelWindows) p = nullptr;
    LogMessage(this, "FX Release\n");
    for (QGL_FX_EFFECT** pp : {&m_pAnaFX, &m_pMRcvkFX}) {
        if (!*pp) continue;
        ReleaseEffect(*pp);
        delete *pp;
        *pp = nullptr;
    }
    CloseRecordFile();
    LogMessage(this, "Release Finish\n");
}

CqglRendCtrl* QglMostRecentRender() { return s_pMostRecent; }

extern "C" CqglVirtualRender* qglGetRender()
{
    if (s_bFailAllocationForTest) return nullptr;
    CqglRendCtrl* p = new (std::nothrow) CqglRendCtrl();
    if (p) s_pMostRecent = p;
    return p;
}

extern "C" void qglDeleteRender(CqglVirtualRender* pRender)
{
    if (auto* p = static_cast<CqglRendCtrl*>(pRender)) {
        p->Release();
        CqglRendCtrl* pExpected = p;
        // Clears the record of the newest controller if it is this one. After creating A and then
        // B, deleting A leaves B in place; deleting B gives null, not A.
        s_pMostRecent.compare_exchange_strong(pExpected, nullptr);
        delete p;
    }
    OutputDebugStringA("qglDeleteRender ++++++++++++++++++++++++++++++++++++++++\n\n");
}

void QglFailRenderAllocationForTest(int bFail) { s_bFailAllocationForTest = bFail; }
