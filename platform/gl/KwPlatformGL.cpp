/*
 * Runs OpenGL off screen through EGL and keeps track of which surfaces and contexts exist and
 * which thread has each context. Handles are looked up in registries under s_cs, which yields a
 * shared reference, so an object outlives its removal while a thread still uses it. Display opens
 * EGL once, RootContext starts the share group, and pbuffers and contexts are built on those two.
 * KwGLMakeCurrent records the thread's pair in t_current; KwGLSwapBuffers relies on that record,
 * reads a window's picture and passes it to the presenter. Where both locks are needed,
 * s_csPresent is taken before s_cs.
 */
#include "platform/gl/KwPlatformGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Held by shared references from the registry, from its window's entry and from each thread that
// has it current; the EGL surface goes with the last of them. The size is fixed at creation:
// another size means another object.
struct KwGLSurface {
    EGLSurface surface = EGL_NO_SURFACE;
    int nWidth = 0, nHeight = 0;
    HWND hWnd = nullptr;                // the window whose surface this is, else null
    // A window's pictures, kept from swap to swap: only the thread that has
    // the surface current swaps it, and a frame's worth of fresh memory on
    // every swap costs as much as the read itself.
    std::vector<uint8_t> picture;
    std::vector<uint8_t> bottomUp;      // only where GL cannot read top row first
    ~KwGLSurface();
};

// owner is read and written under s_cs, since other threads test it before taking or deleting the
// context. The interval and the extension answer are touched by the thread that has the context
// current, without a lock.
struct KwGLContext {
    EGLContext context = EGL_NO_CONTEXT;
    std::thread::id owner;              // the thread it is current on; empty when none
    int nSwapInterval = 0;              // off screen nothing waits for a blank
    int nPackInvert = -1;               // GL_MESA_pack_invert offered: 1, not: 0, not yet asked: -1
    ~KwGLContext();
};

namespace {

struct CDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool bNoConfigContext = false;
    EGLConfig config = nullptr;         // RGBA8, depth 24, stencil 8, pbuffers
    EGLContext root = EGL_NO_CONTEXT;   // the hidden member of the share group
    bool bReady = false;
};

struct CWindow {
    int nWidth = 1, nHeight = 1;
    KwGLPresenter fnPresent;
    std::shared_ptr<KwGLSurface> pSurface;
};

// The display and the registries live to the end of the process and are
// never torn down: GL objects still listed at exit go with the process,
// not through a driver that may already be finishing.
std::mutex& s_cs = *new std::mutex;    // the registries below
auto& s_surfaces = *new std::map<KwGLSurface*, std::shared_ptr<KwGLSurface>>;
auto& s_contexts = *new std::map<KwGLContext*, std::shared_ptr<KwGLContext>>;
auto& s_windows = *new std::map<HWND, CWindow>;
// Held while a presenter runs, so removing one waits for its last call.
std::mutex& s_csPresent = *new std::mutex;

// What the calling thread has current; the references keep a surface that
// was destroyed meanwhile alive until the thread lets go of it. A thread
// that ends lets go of its context, so another may take it.
struct CCurrent {
    std::shared_ptr<KwGLSurface> pSurface;
    std::shared_ptr<KwGLContext> pContext;
    ~CCurrent();
};
thread_local CCurrent t_current;

// Opens EGL on the first call and binds the desktop GL API for each thread that comes here. A
// failure in the setup leaves bReady false for the rest of the process, as it is not run again.
CDisplay& Display()
{
    static CDisplay& s_display = *new CDisplay;
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        CDisplay& d = s_display;
        const char* pszClient = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (pszClient && std::strstr(pszClient, "EGL_MESA_platform_surfaceless")) {
            auto pfnGetPlatformDisplay =
                reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
            if (pfnGetPlatformDisplay)
                d.display = pfnGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        if (d.display == EGL_NO_DISPLAY) d.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint nMajor = 0, nMinor = 0;
        if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, &nMajor, &nMinor)) return;
        if (!eglBindAPI(EGL_OPENGL_API)) return;
        const char* pszExt = eglQueryString(d.display, EGL_EXTENSIONS);
        d.bNoConfigContext = pszExt && std::strstr(pszExt, "EGL_KHR_no_config_context");
        const EGLint attribs[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint n = 0;
        if (!eglChooseConfig(d.display, attribs, &d.config, 1, &n) || n < 1) return;
        d.bReady = true;
    });
    // The bound API belongs to the calling thread: any other thread that
    // has not bound it makes OpenGL ES 1.1 contexts and makes current, or
    // releases, only those.
    thread_local bool t_bBound = false;
    if (!t_bBound && s_display.bReady) t_bBound = eglBindAPI(EGL_OPENGL_API);
    return s_display;
}

// A compatibility-profile context: 4.5 asked for, lower versions accepted.
EGLContext MakeContext(CDisplay& d, EGLContext share)
{
    // With EGL_KHR_no_config_context a context is not tied to one config and so can also be used
    // with surfaces of the other configs SurfaceConfig may pick.
    const EGLConfig config = d.bNoConfigContext ? EGL_NO_CONFIG_KHR : d.config;
    static const EGLint s_versions[][2] = {{4, 5}, {3, 3}, {3, 0}, {2, 1}};
    for (const auto& v : s_versions) {
        const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, v[0], EGL_CONTEXT_MINOR_VERSION, v[1],
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                  EGL_NONE};
        const EGLContext c = eglCreateContext(d.display, config, share, attribs);
        if (c != EGL_NO_CONTEXT) return c;
    }
    return eglCreateContext(d.display, config, share, nullptr);
}

// Made on the first request and tried once: a failure is remembered as EGL_NO_CONTEXT, and then
// KwGLCreateContext makes no contexts either. It is the share partner for contexts created without
// one.
EGLContext RootContext()
{
    CDisplay& d = Display();
    if (!d.bReady) return EGL_NO_CONTEXT;
    static std::once_flag s_once;
    std::call_once(s_once, [&] { d.root = MakeContext(d, EGL_NO_CONTEXT); });
    return d.root;
}

// Finds a config for the wanted stencil and samples, halving the sample count until one matches. A
// request for 8 tries 8, 4, 2 and then none; 6 tries 6, 3 and then none. If even that finds
// nothing, the default config serves, which has a stencil.
EGLConfig SurfaceConfig(CDisplay& d, int bStencil, int nSamples)
{
    if (bStencil && nSamples <= 1) return d.config;
    for (EGLint nTry = nSamples > 1 ? nSamples : 0; nTry >= 0; nTry = nTry > 1 ? nTry / 2 : nTry - 1) {
        const EGLint attribs[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, bStencil ? 8 : 0,
                                  EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                  EGL_SAMPLE_BUFFERS, nTry > 1 ? 1 : 0, EGL_SAMPLES, nTry > 1 ? nTry : 0, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint n = 0;
        if (eglChooseConfig(d.display, attribs, &config, 1, &n) && n > 0) return config;
        if (nTry == 0) break;
    }
    return d.config;
}

// Makes the surface without listing it; the caller adds it to s_surfaces, and until then
// FindSurface does not know it. Null when EGL is not ready, a side is below 1 or the driver
// refuses.
std::shared_ptr<KwGLSurface> MakePbuffer(int nWidth, int nHeight, int bStencil, int nSamples)
{
    CDisplay& d = Display();
    if (!d.bReady || nWidth < 1 || nHeight < 1) return nullptr;
    const EGLint attribs[] = {EGL_WIDTH, nWidth, EGL_HEIGHT, nHeight, EGL_NONE};
    const EGLSurface s = eglCreatePbufferSurface(d.display, SurfaceConfig(d, bStencil, nSamples), attribs);
    if (s == EGL_NO_SURFACE) return nullptr;
    auto p = std::make_shared<KwGLSurface>();
    p->surface = s;
    p->nWidth = nWidth;
    p->nHeight = nHeight;
    return p;
}

// Returns a reference taken under the lock, so the surface stays alive for the caller even if
// another thread destroys its handle right after. Null for an unlisted pointer, including null
// itself.
std::shared_ptr<KwGLSurface> FindSurface(KwGLSurface* p)
{
    std::lock_guard lock(s_cs);
    const auto it = s_surfaces.find(p);
    return it == s_surfaces.end() ? nullptr : it->second;
}

std::shared_ptr<KwGLContext> FindContext(KwGLContext* p)
{
    std::lock_guard lock(s_cs);
    const auto it = s_contexts.find(p);
    return it == s_contexts.end() ? nullptr : it->second;
}

#ifndef GL_PACK_INVERT_MESA
#define GL_PACK_INVERT_MESA 0x8758
#endif

// Needs a current context. Matches whole names in the space-separated list: a search for
// GL_MESA_pack would hit the start of GL_MESA_pack_invert, but the next character is an
// underscore, so the search goes on. A null list gives false.
bool HasExtension(const char* pszName)
{
    const char* pszAll = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const size_t nName = std::strlen(pszName);
    for (const char* p = pszAll; p && (p = std::strstr(p, pszName)); p += nName)
        if ((p == pszAll || p[-1] == ' ') && (p[nName] == ' ' || p[nName] == '\0')) return true;
    return false;
}

// Reads the surface's picture as BGRA, top row first, into its own
// buffer, whatever the context has bound for reading and packing; the
// state is put back. Mesa reads the rows top first itself when asked
// (GL_MESA_pack_invert); elsewhere the rows are read bottom up and turned.
const uint8_t* ReadPicture(KwGLSurface& surface, KwGLContext& context)
{
    static auto pfnBindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(eglGetProcAddress("glBindFramebuffer"));
    static auto pfnBindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(eglGetProcAddress("glBindBuffer"));
    if (context.nPackInvert < 0) context.nPackInvert = HasExtension("GL_MESA_pack_invert") ? 1 : 0;
    const int nWidth = surface.nWidth, nHeight = surface.nHeight;
    const size_t nRow = static_cast<size_t>(nWidth) * 4;
    const bool bInvert = context.nPackInvert == 1;
    surface.picture.resize(nRow * static_cast<size_t>(nHeight));
    // With inversion GL writes straight into picture and the resize below changes nothing;
    // otherwise the rows land in bottomUp and are turned at the end.
    std::vector<uint8_t>& read = bInvert ? surface.picture : surface.bottomUp;
    read.resize(surface.picture.size());
    GLint nReadFbo = 0, nPackBuffer = 0, nReadBuffer = 0, nInvert = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &nReadFbo);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &nPackBuffer);
    // Framebuffer 0 is the surface itself. This comes before GL_READ_BUFFER is asked for, as that
    // setting belongs to the framebuffer bound at the time.
    if (pfnBindFramebuffer && nReadFbo) pfnBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // With a pack buffer bound, glReadPixels would take the pointer as an offset into that buffer
    // and not write to our memory.
    if (pfnBindBuffer && nPackBuffer) pfnBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glGetIntegerv(GL_READ_BUFFER, &nReadBuffer);
    glReadBuffer(GL_BACK);
    if (bInvert) glGetIntegerv(GL_PACK_INVERT_MESA, &nInvert);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    if (bInvert) glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, 0, nWidth, nHeight, GL_BGRA, GL_UNSIGNED_BYTE, read.data());
    glPopClientAttrib();
    // Put back by hand as well: whether the client attribute stack holds
    // the extension's state is the driver's choice.
    if (bInvert) glPixelStorei(GL_PACK_INVERT_MESA, nInvert);
    // Restored while framebuffer 0 is still bound; after the rebinding below it would change the
    // caller's framebuffer object instead.
    glReadBuffer(static_cast<GLenum>(nReadBuffer));
    if (pfnBindBuffer && nPackBuffer) pfnBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(nPackBuffer));
    if (pfnBindFramebuffer && nReadFbo) pfnBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(nReadFbo));
    if (!bInvert)
        for (int y = 0; y < nHeight; ++y)
            std::memcpy(&surface.picture[nRow * y], &surface.bottomUp[nRow * (nHeight - 1 - y)], nRow);
    return surface.picture.data();
}

// Runs when the thread ends. EGL lets go before owner is cleared, so another thread that finds the
// context free can really take it. The references are dropped after the lock is released.
CCurrent::~CCurrent()
{
    if (!pContext) return;
    eglMakeCurrent(Display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    std::lock_guard lock(s_cs);
    pContext->owner = std::thread::id();
}

} // namespace

KwGLSurface::~KwGLSurface()
{
    if (surface != EGL_NO_SURFACE) eglDestroySurface(Display().display, surface);
}

KwGLContext::~KwGLContext()
{
    if (context != EGL_NO_CONTEXT) eglDestroyContext(Display().display, context);
}

BOOL KwGLIsAvailable()
{
    return Display().bReady && RootContext() != EGL_NO_CONTEXT;
}

KwGLSurface* KwGLCreatePbuffer(int nWidth, int nHeight, int bStencil, int nSamples)
{
    std::shared_ptr<KwGLSurface> p = MakePbuffer(nWidth, nHeight, bStencil, nSamples);
    if (!p) return nullptr;
    std::lock_guard lock(s_cs);
    s_surfaces[p.get()] = p;
    return p.get();
}

// Reuses the window's surface while its size matches. After a change from 640 x 480 to 800 x 600
// the sizes differ, so a new pbuffer replaces it. A thread may still have the old one current, but
// KwGLMakeCurrent refuses its handle and its swaps reach no presenter.
KwGLSurface* KwGLGetWindowSurface(HWND hWnd)
{
    if (!hWnd) return nullptr;
    int nWidth = 1, nHeight = 1;
    {
        std::lock_guard lock(s_cs);
        CWindow& w = s_windows[hWnd];
        if (w.pSurface && w.pSurface->nWidth == w.nWidth && w.pSurface->nHeight == w.nHeight) return w.pSurface.get();
        nWidth = w.nWidth;
        nHeight = w.nHeight;
    }
    std::shared_ptr<KwGLSurface> p = MakePbuffer(nWidth, nHeight, 1, 0);
    if (!p) return nullptr;
    p->hWnd = hWnd;
    std::lock_guard lock(s_cs);
    CWindow& w = s_windows[hWnd];
    if (w.pSurface) s_surfaces.erase(w.pSurface.get());
    w.pSurface = p;
    s_surfaces[p.get()] = p;
    return p.get();
}

BOOL KwGLDestroySurface(KwGLSurface* pSurface)
{
    // Declared outside the block so that a last reference is dropped after s_cs is released.
    std::shared_ptr<KwGLSurface> p;
    {
        std::lock_guard lock(s_cs);
        const auto it = s_surfaces.find(pSurface);
        if (it == s_surfaces.end()) return FALSE;
        p = it->second;
        s_surfaces.erase(it);
        if (p->hWnd) {
            const auto w = s_windows.find(p->hWnd);
            if (w != s_windows.end() && w->second.pSurface == p) w->second.pSurface.reset();
        }
    }
    return TRUE;
}

BOOL KwGLGetSurfaceSize(KwGLSurface* pSurface, int* pnWidth, int* pnHeight)
{
    const std::shared_ptr<KwGLSurface> p = FindSurface(pSurface);
    if (!p) return FALSE;
    if (pnWidth) *pnWidth = p->nWidth;
    if (pnHeight) *pnHeight = p->nHeight;
    return TRUE;
}

void KwGLSetPresenter(HWND hWnd, int nWidth, int nHeight, KwGLPresenter fnPresent)
{
    if (!hWnd) return;
    // Waits until a running presenter returns. The order, s_csPresent then s_cs, is that of
    // KwGLSwapBuffers; the reverse could deadlock.
    std::lock_guard present(s_csPresent);
    std::lock_guard lock(s_cs);
    CWindow& w = s_windows[hWnd];
    // The size is noted here and takes effect at the next KwGLGetWindowSurface. Zero or less
    // becomes 1.
    w.nWidth = nWidth > 0 ? nWidth : 1;
    w.nHeight = nHeight > 0 ? nHeight : 1;
    w.fnPresent = std::move(fnPresent);
}

BOOL KwGLSwapBuffers(KwGLSurface* pSurface)
{
    // t_current holds a reference, so once the pointers match, pSurface can be dereferenced even
    // if its handle was destroyed meanwhile.
    if (!pSurface || t_current.pSurface.get() != pSurface || !t_current.pContext) return FALSE;
    // A picture that is read back is finished by the read itself.
    if (!pSurface->hWnd) {
        glFinish();
        return TRUE;
    }
    std::unique_lock present(s_csPresent);
    KwGLPresenter* pfn = nullptr;
    {
        std::lock_guard lock(s_cs);
        const auto it = s_windows.find(pSurface->hWnd);
        // A surface that was replaced or destroyed no longer matches the window's entry, and its
        // picture goes to nobody. The pointer stays good after s_cs is released, because map
        // entries do not move and replacing the presenter needs s_csPresent.
        if (it != s_windows.end() && it->second.fnPresent && it->second.pSurface.get() == pSurface)
            pfn = &it->second.fnPresent;
    }
    if (!pfn) {
        present.unlock();
        glFinish();
        return TRUE;
    }
    const uint8_t* pPicture = ReadPicture(*pSurface, *t_current.pContext);
    // The presenter stays installed while s_csPresent is held.
    (*pfn)(pPicture, pSurface->nWidth, pSurface->nHeight);
    return TRUE;
}

HGLRC KwGLCreateContext(KwGLSurface* pSurface, HGLRC hShare)
{
    if (pSurface && !FindSurface(pSurface)) return nullptr;
    EGLContext share = RootContext();
    if (share == EGL_NO_CONTEXT) return nullptr;
    std::shared_ptr<KwGLContext> pPartner;
    if (hShare) {
        // The reference keeps the partner alive until the new context has been made, even if
        // another thread deletes it.
        pPartner = FindContext(hShare);
        if (!pPartner) return nullptr;
        share = pPartner->context;
    }
    const EGLContext c = MakeContext(Display(), share);
    if (c == EGL_NO_CONTEXT) return nullptr;
    auto p = std::make_shared<KwGLContext>();
    p->context = c;
    std::lock_guard lock(s_cs);
    s_contexts[p.get()] = p;
    return p.get();
}

BOOL KwGLDeleteContext(HGLRC hContext)
{
    std::shared_ptr<KwGLContext> p = FindContext(hContext);
    if (!p) return FALSE;
    if (t_current.pContext == p) KwGLMakeCurrent(nullptr, nullptr);
    std::lock_guard lock(s_cs);
    if (p->owner != std::thread::id()) return FALSE;
    // p is older than the lock, so the EGL context is destroyed after s_cs is released.
    s_contexts.erase(hContext);
    return TRUE;
}

// Claims the context under the lock, switches EGL, then frees the previous context and records the
// new pair. On failure the thread's record stays as it was.
BOOL KwGLMakeCurrent(KwGLSurface* pSurface, HGLRC hContext)
{
    CDisplay& d = Display();
    if (!hContext) {
        if (t_current.pContext) {
            eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            std::lock_guard lock(s_cs);
            t_current.pContext->owner = std::thread::id();
        }
        t_current.pContext.reset();
        t_current.pSurface.reset();
        return TRUE;
    }
    std::shared_ptr<KwGLContext> pContext = FindContext(hContext);
    std::shared_ptr<KwGLSurface> pNew;
    if (!pContext || (pSurface && !(pNew = FindSurface(pSurface)))) return FALSE;
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard lock(s_cs);
        if (pContext->owner != std::thread::id() && pContext->owner != self) return FALSE;
        // Claimed before EGL is called, so that of two threads wanting the same free context one
        // is turned away here.
        pContext->owner = self;
    }
    const EGLSurface s = pNew ? pNew->surface : EGL_NO_SURFACE;
    if (!eglMakeCurrent(d.display, s, s, pContext->context)) {
        std::lock_guard lock(s_cs);
        // The claim is taken back, unless the context was already this thread's own and still is.
        if (t_current.pContext != pContext) pContext->owner = std::thread::id();
        return FALSE;
    }
    if (t_current.pContext && t_current.pContext != pContext) {
        std::lock_guard lock(s_cs);
        t_current.pContext->owner = std::thread::id();
    }
    // Replacing the old references may drop the last one to a surface destroyed while it was
    // current; EGL has let go of it by now.
    t_current.pContext = std::move(pContext);
    t_current.pSurface = std::move(pNew);
    return TRUE;
}

HGLRC KwGLGetCurrentContext()
{
    return t_current.pContext.get();
}

KwGLSurface* KwGLGetCurrentSurface()
{
    return t_current.pSurface.get();
}

BOOL KwGLSwapInterval(int nInterval)
{
    if (!t_current.pContext) return FALSE;
    t_current.pContext->nSwapInterval = nInterval;
    return TRUE;
}

int KwGLGetSwapInterval()
{
    return t_current.pContext ? t_current.pContext->nSwapInterval : 0;
}

void* KwGLGetProcAddress(const char* pszName)
{
    if (!pszName) return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(pszName));
}

bool KwGLIsSoftwareRendererName(const char* pszGlRenderer)
{
    if (!pszGlRenderer) return false;
    std::string str(pszGlRenderer);
    // std::tolower is undefined for negative values, which a plain char may hold, hence the cast.
    for (char& c : str) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* pszName : {"llvmpipe", "softpipe", "swrast"})
        if (str.find(pszName) != std::string::npos) return true;
    return false;
}

// No sharing is set up here; the answer says whether both handles are listed, so null gives FALSE.
BOOL wglShareLists(HGLRC hFirst, HGLRC hSecond)
{
    return (FindContext(hFirst) && FindContext(hSecond)) ? TRUE : FALSE;
}
