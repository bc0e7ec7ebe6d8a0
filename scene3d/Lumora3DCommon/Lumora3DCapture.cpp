// The off-screen capture: the current scene drawn at one frame into a
// framebuffer object, tile by tile for pictures above 7680 x 4320, and
// handed back as B, G, R, A rows from the top.
//
// The caller's window is not needed here: both contexts are contexts of
// the process share group current without a surface, the first standing
// for the window's, the second (made with the first as its partner) for
// the pbuffer's, drawing into the buffer object.

#include "scene3d/Lumora3DCommon/Lumora3DCapture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMoji.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

// What a scene keeps between captures. A zero handle or name means not made, so each part can be
// made on demand and a failed one tried again. The framebuffer names mean something in hBuffer
// alone.
struct Lm3dCaptureState {
    HGLRC hWindow = nullptr;
    HGLRC hBuffer = nullptr;
    // The buffer's size is remembered once asked for, made or not.
    bool bSized = false;
    int nWidth = 0;
    int nHeight = 0;
    // -1 asks for no multisampling, as does 0.
    int nSampleRequest = -1;
    // Made in hBuffer: the target (multisampled when asked) and, with
    // samples, the single-sample buffer it is resolved into for reading.
    GLuint nFramebuffer = 0;
    GLuint nColour = 0;
    GLuint nDepth = 0;
    GLuint nResolveFramebuffer = 0;
    GLuint nResolveColour = 0;
    // What the GL really gave, read back after the storage was made.
    int nBufferSamples = 0;
};

namespace {

// The largest piece drawn at once: a 10000 x 5000 picture takes 2 x 2 tiles.
constexpr int kTileWidth = 7680;
constexpr int kTileHeight = 4320;
// Buffers above both are not kept between captures.
constexpr int kKeepWidth = 1920;
constexpr int kKeepHeight = 1080;
// The scene size of one pixel.
constexpr float kPixelSize = 0.07670621573925018f;

// Atomic because the test functions read them without the capture lock.
std::atomic<int> s_nLockEntries {0};
std::atomic<int> s_nContextsMade {0};
std::atomic<int> s_nBuffersMade {0};
std::atomic<int> s_nWaiters {0};
std::mutex s_csHook;
std::function<void(bool)> s_fnLockHook;

std::mutex& CaptureLock()
{
    // One lock for all scenes, so captures in the process run one after another.
    static std::mutex s_cs;
    return s_cs;
}

void RunLockHook(bool bTaken)
{
    std::function<void(bool)> fn;
    {
        std::lock_guard lock(s_csHook);
        // Called from a copy with s_csHook released, so a hook may replace itself without a
        // deadlock.
        fn = s_fnLockHook;
    }
    if (fn) fn(bTaken);
}

// The framebuffer calls, core since 3.0 and fetched by name.
struct CFbo {
    PFNGLGENFRAMEBUFFERSPROC Gen;
    PFNGLDELETEFRAMEBUFFERSPROC Delete;
    PFNGLBINDFRAMEBUFFERPROC Bind;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC Renderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC Status;
    PFNGLGENRENDERBUFFERSPROC GenRb;
    PFNGLDELETERENDERBUFFERSPROC DeleteRb;
    PFNGLBINDRENDERBUFFERPROC BindRb;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC StorageMs;
    PFNGLGETRENDERBUFFERPARAMETERIVPROC RbParam;
    PFNGLBLITFRAMEBUFFERPROC Blit;
    bool Complete() const
    {
        // One missing entry point rules out the whole set. A non-zero nFramebuffer therefore
        // implies that every pointer is there, which RenderTiles relies on.
        return Gen && Delete && Bind && Renderbuffer && Status && GenRb && DeleteRb && BindRb && StorageMs &&
               RbParam && Blit;
    }
};

const CFbo& Fbo()
{
    // Looked up once, on the first call, and kept for all later contexts.
    static const CFbo s_fbo = [] {
        auto p = [](const char* n) { return KwGLGetProcAddress(n); };
        // Filled by position: the order here must match the members of CFbo.
        return CFbo {
            reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(p("glGenFramebuffers")),
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(p("glDeleteFramebuffers")),
            reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(p("glBindFramebuffer")),
            reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(p("glFramebufferRenderbuffer")),
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(p("glCheckFramebufferStatus")),
            reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(p("glGenRenderbuffers")),
            reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(p("glDeleteRenderbuffers")),
            reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(p("glBindRenderbuffer")),
            reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(p("glRenderbufferStorageMultisample")),
            reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVPROC>(p("glGetRenderbufferParameteriv")),
            reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(p("glBlitFramebuffer")),
        };
    }();
    return s_fbo;
}

HGLRC MakeContext(HGLRC hShare)
{
    HGLRC h = KwGLCreateContext(nullptr, hShare);
    if (h) ++s_nContextsMade;
    return h;
}

GLuint Storage(const CFbo& f, int nSamples, GLenum nFormat, int w, int h)
{
    GLuint n = 0;
    f.GenRb(1, &n);
    f.BindRb(GL_RENDERBUFFER, n);
    // With 0 samples this is ordinary single-sample storage, so one entry point serves both kinds
    // of buffer. The renderbuffer stays bound.
    f.StorageMs(GL_RENDERBUFFER, nSamples, nFormat, w, h);
    return n;
}

// With the buffer context current: its buffer objects gone. The
// renderbuffers belong to the share group and would outlive the context.
void FreeBufferObjects(Lm3dCaptureState& s)
{
    const CFbo& f = Fbo();
    if (f.Complete()) {
        f.Bind(GL_FRAMEBUFFER, 0);
        if (s.nFramebuffer) f.Delete(1, &s.nFramebuffer);
        if (s.nResolveFramebuffer) f.Delete(1, &s.nResolveFramebuffer);
        if (s.nColour) f.DeleteRb(1, &s.nColour);
        if (s.nDepth) f.DeleteRb(1, &s.nDepth);
        if (s.nResolveColour) f.DeleteRb(1, &s.nResolveColour);
    }
    // Cleared in every case, since a zero nFramebuffer is what makes the next capture build the
    // buffer again.
    s.nFramebuffer = s.nResolveFramebuffer = s.nColour = s.nDepth = s.nResolveColour = 0;
    s.nBufferSamples = 0;
}

// The buffer of s's size in the current (buffer) context: RGBA 8, depth 24
// with stencil 8, multisampled when samples were asked for and the GL has
// them (never above its maximum).
bool MakeBufferObjects(Lm3dCaptureState& s)
{
    const CFbo& f = Fbo();
    if (!f.Complete()) return false;
    // Empties old errors first, so the check at the end sees just those raised here.
    while (glGetError() != GL_NO_ERROR) {}
    GLint nMaxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &nMaxSamples);
    // A request of -1 becomes 0, and 16 on a GL with a maximum of 8 becomes 8. The inner max keeps
    // the upper bound from falling below the lower, which std::clamp does not allow.
    const int nSamples = std::clamp(s.nSampleRequest, 0, std::max(0, static_cast<int>(nMaxSamples)));
    f.Gen(1, &s.nFramebuffer);
    f.Bind(GL_FRAMEBUFFER, s.nFramebuffer);
    s.nColour = Storage(f, nSamples, GL_RGBA8, s.nWidth, s.nHeight);
    f.Renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.nColour);
    s.nDepth = Storage(f, nSamples, GL_DEPTH24_STENCIL8, s.nWidth, s.nHeight);
    f.Renderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.nDepth);
    bool bOk = f.Status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GLint nGot = 0;
    f.BindRb(GL_RENDERBUFFER, s.nColour);
    // The GL may give more samples than asked, so the real count decides whether a resolve buffer
    // is needed. glReadPixels cannot read a multisampled framebuffer directly.
    f.RbParam(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &nGot);
    s.nBufferSamples = nGot;
    if (bOk && nGot > 0) {
        f.Gen(1, &s.nResolveFramebuffer);
        f.Bind(GL_FRAMEBUFFER, s.nResolveFramebuffer);
        s.nResolveColour = Storage(f, 0, GL_RGBA8, s.nWidth, s.nHeight);
        f.Renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.nResolveColour);
        bOk = f.Status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Catches a failed allocation too, which the GL reports as an error.
    bOk = bOk && glGetError() == GL_NO_ERROR;
    if (!bOk) {
        // Frees whatever was made so far; the context stays, and the next capture tries again in
        // it.
        FreeBufferObjects(s);
        return false;
    }
    // The resolve buffer or the target may be bound at this point; drawing needs the target.
    f.Bind(GL_FRAMEBUFFER, s.nFramebuffer);
    ++s_nBuffersMade;
    return true;
}

// Drops the buffer and its context; the window context stays.
void DropBuffer(Lm3dCaptureState& s)
{
    if (s.hBuffer) {
        // Framebuffer objects are not shared between contexts, so they can be deleted just while
        // their own context is current.
        if (KwGLMakeCurrent(nullptr, s.hBuffer)) FreeBufferObjects(s);
        KwGLMakeCurrent(nullptr, nullptr);
        KwGLDeleteContext(s.hBuffer);
        s.hBuffer = nullptr;
    }
    // Forgetting the size lets the next capture choose size and samples anew.
    s.bSized = false;
    s.nWidth = s.nHeight = 0;
    s.nSampleRequest = -1;
}

void DropAll(Lm3dCaptureState& s)
{
    DropBuffer(s);
    if (s.hWindow) KwGLDeleteContext(s.hWindow);
    s.hWindow = nullptr;
}

// The tiles of a W x H picture into pOut, bottom row first as GL reads
// them; the buffer context is current with its buffer bound.
int RenderTiles(CVyr3DScene* pRoot, const Lm3dCaptureState& s, uint8_t* pOut, int nWidth, int nHeight, int tw,
                int th, float fMag, uint32_t nBackground, int nKey)
{
    // Rounded up: for 10000 pixels and tiles of 7680, 17679 / 7680 gives 2.
    const int nx = (nWidth + tw - 1) / tw;
    const int ny = (nHeight + th - 1) / th;
    std::vector<uint8_t> tile;
    try {
        // One tile's memory serves all tiles; at full size it is 132,710,400 bytes. Failing here
        // comes before anything is written to pOut.
        tile.resize(static_cast<size_t>(tw) * static_cast<size_t>(th) * 4);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const float W = static_cast<float>(nWidth), H = static_cast<float>(nHeight);
    const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
    // The width of a tile where the whole picture spans -1 to 1: 2 * 7680 / 10000 = 1.536 for the
    // 10000 wide picture.
    const float cx = 2.0f / (W / ftw);
    // Comes out at -1, the picture's left edge, whatever the tile count: for 10000 pixels in two
    // tiles, 0.536 - 1.536. The rows use the same sum.
    const float dx = ((ftw * static_cast<float>(nx) - W) * cx / ftw) * 0.5f - static_cast<float>(nx) * cx * 0.5f;
    const float cy = 2.0f / (H / fth);
    const float dy = ((fth * static_cast<float>(ny) - H) * cy / fth) * 0.5f - static_cast<float>(ny) * cy * 0.5f;

    // No translation and unit scale: the model matrix of every tile.
    const float translation[3] = {0.0f, 0.0f, 0.0f};
    const float scale[3] = {1.0f, 1.0f, 1.0f};
    // The GL's own matrix stack builds the model matrix, which is then read back; every tile
    // resets the stack afterwards.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(translation[0] * kPixelSize, translation[1] * kPixelSize, translation[2] * kPixelSize);
    glScalef(scale[0], scale[1], scale[2]);
    float model[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, model);

    glViewport(0, 0, tw, th);
    // The background holds alpha in the top byte, then blue, green and red in the lowest. The
    // colour is multiplied by alpha: 0x80FF0000 has alpha 128 / 255, about 0.502, and clears to
    // blue 0.502 with no red or green.
    const float a = static_cast<float>(nBackground >> 24) / 255.0f;
    const float r = static_cast<float>(nBackground & 255u) / 255.0f * a;
    const float g = static_cast<float>((nBackground >> 8) & 255u) / 255.0f * a;
    const float b = static_cast<float>((nBackground >> 16) & 255u) / 255.0f * a;
    glClearColor(r, g, b, a);
    glClearDepth(1.0);
    glClearStencil(0);
    DrawContext base;
    base.nWidth = tw;
    base.nHeight = th;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // RGBA rows are a multiple of four bytes, so no padding is added and a row in the tile buffer
    // is exactly tw * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    const CFbo& f = Fbo();
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    // The shape of the whole picture, not of the tile; the rectangle below picks the tile's part
    // of it.
    const float fAspect = W / H;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            // Binds for drawing and reading at once. After a multisampled tile the resolve buffer
            // is still bound for both.
            f.Bind(GL_FRAMEBUFFER, s.nFramebuffer);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glClearColor(r, g, b, a);
            glEnable(GL_BLEND);
            // Both matrices start from identity in each tile. The GL transforms a light position
            // by the model-view matrix current when it is set, so this has to come before the base
            // light.
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();

            pRoot->ApplyBaseLight();
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_NORMALIZE);
            glEnable(GL_LIGHTING);
            glShadeModel(GL_SMOOTH);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // Back to the fixed pipeline, in case a program is still in use; the pointer is null
            // when the GL lacks it.
            if (gl.glUseProgram) gl.glUseProgram(0);

            // Left, bottom, right, top. For the 10000 wide picture the first tile spans -1 to
            // 0.536 and the second 0.536 to 2.072, past the right edge at 1.
            const float rect[4] = {static_cast<float>(i) * cx + dx, static_cast<float>(j) * cy + dy,
                                   static_cast<float>(i + 1) * cx + dx, static_cast<float>(j + 1) * cy + dy};
            // A fresh copy, so what one tile changes in the context does not reach the next.
            DrawContext context = base;
            pRoot->SetLayerProjections(fAspect, rect, &context, fMag, nullptr);
            pRoot->CaptureLayerModelViews(&context, model);
            pRoot->Render(nKey, &context);

            if (s.nResolveFramebuffer) {
                f.Bind(GL_READ_FRAMEBUFFER, s.nFramebuffer);
                f.Bind(GL_DRAW_FRAMEBUFFER, s.nResolveFramebuffer);
                // Source and target rectangles are the same, as resolving samples requires. A kept
                // buffer may be larger than the tile, which lies in its lower left corner.
                f.Blit(0, 0, tw, th, 0, 0, tw, th, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                f.Bind(GL_READ_FRAMEBUFFER, s.nResolveFramebuffer);
            } else {
                f.Bind(GL_READ_FRAMEBUFFER, s.nFramebuffer);
            }
            glReadPixels(0, 0, tw, th, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());

            // The last tiles overhang the picture; what lies beyond is left out.
            const int nColumns = std::min(tw, nWidth - i * tw);
            // In the second tile column of the 10000 wide picture 2320 columns are copied. In the
            // second tile row of a 5000 high one, row 680 gives y = 5000 and ends the copy.
            for (int row = 0; row < th; ++row) {
                const int y = j * th + row;
                if (y >= nHeight) break;
                // Offsets are computed in size_t because the byte count of a large picture can
                // pass the range of int.
                std::memcpy(pOut + (static_cast<size_t>(y) * static_cast<size_t>(nWidth) +
                                    static_cast<size_t>(i) * static_cast<size_t>(tw)) * 4,
                            tile.data() + static_cast<size_t>(row) * static_cast<size_t>(tw) * 4,
                            static_cast<size_t>(nColumns) * 4);
            }
        }
    }
    f.Bind(GL_FRAMEBUFFER, s.nFramebuffer);
    return 1;
}

// Rows from the top, and B, G, R, A: mode 1 takes the colour back out of
// its premultiplied form.
void FinishPicture(uint8_t* p, int nWidth, int nHeight, int nMode)
{
    const size_t nRow = static_cast<size_t>(nWidth) * 4;
    // Swaps rows from both ends towards the middle; with an odd height the middle row is already
    // in place.
    for (int k = 0; k < nHeight / 2; ++k) {
        uint8_t* a = p + static_cast<size_t>(k) * nRow;
        std::swap_ranges(a, a + nRow, p + static_cast<size_t>(nHeight - 1 - k) * nRow);
    }
    const size_t nPixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    for (size_t i = 0; i < nPixels; ++i) {
        uint8_t* q = p + i * 4;
        if (nMode == 1) {
            const unsigned a = q[3];
            // Nothing can be divided by an alpha of 0, so the bytes stay as they were read.
            if (a == 0) continue;
            // Alpha 128 with colour 64 gives 127. Blending can leave a colour above its alpha,
            // such as 120 over 100, which would give 306 and is held at 255.
            const auto straight = [a](unsigned c) { return static_cast<uint8_t>(std::min(255u, c * 255u / a)); };
            const uint8_t r = q[0], g = q[1], b = q[2];
            q[0] = straight(b);
            q[1] = straight(g);
            q[2] = straight(r);
        } else {
            // Other modes swap red and blue and leave the colour as drawn.
            std::swap(q[0], q[2]);
        }
    }
}

} // namespace

void Lm3dFreeCaptureState(Lm3dCaptureState* pState)
{
    if (!pState) return;
    // Contexts are current only inside a capture; the caller's own current
    // context is put back.
    HGLRC hCaller = KwGLGetCurrentContext();
    KwGLSurface* pCallerSurface = KwGLGetCurrentSurface();
    // Makes the buffer context current while it frees, which is why the caller's context is saved
    // before and put back after.
    DropAll(*pState);
    if (hCaller) KwGLMakeCurrent(pCallerSurface, hCaller);
    delete pState;
}

int Lm3dCaptureSampleRequest(int nSamples)
{
    // Other counts go to a supported step or to none: 3 becomes 2, 9 becomes 8, while 5 or 12
    // become 0. Both -1 and 0 end as a buffer without multisampling.
    if (nSamples <= 0) return -1;
    switch (nSamples) {
    case 2: case 3: return 2;
    case 4: return 4;
    case 6: return 6;
    case 8: case 9: return 8;
    case 16: return 16;
    default: return 0;
    }
}

int CLumora3DScene::DoCapture(void* pPixels, HWND hOwner, int nWidth, int nHeight, int nField, int nBackground,
                              int nKey, int nMode, int nSamples)
{
    return DoCaptureMag(pPixels, hOwner, nWidth, nHeight, 1.0f, nField, nBackground, nKey, nMode, nSamples);
}

int CLumora3DScene::DoCaptureMag(void* pPixels, HWND /*hOwner*/, int nWidth, int nHeight, float fMag, int nField,
                                 int nBackground, int nKey, int nMode, int nSamples)
{
    // Returns 1 when the picture is complete, else 0 with pPixels untouched. pPixels must hold
    // nWidth * nHeight * 4 bytes. These first checks fail before the lock, so neither the hook nor
    // the counters notice them.
    CVyr3DScene* pRoot = GetRoot();
    if (!pRoot) return 0;
    if (!pPixels || nWidth <= 0 || nHeight <= 0) return 0;
    // Counted before blocking and taken off once the lock is held, so the number is that of
    // captures standing at the lock.
    ++s_nWaiters;
    std::unique_lock lock(CaptureLock());
    --s_nWaiters;
    ++s_nLockEntries;
    RunLockHook(true);
    // The caller's current context is put back when the capture is done.
    HGLRC hCaller = KwGLGetCurrentContext();
    KwGLSurface* pCallerSurface = KwGLGetCurrentSurface();
    // Every return after the lock goes through here: it restores the caller's context and runs the
    // closing hook. The lock is still held then and is released when the function returns.
    const auto finish = [&](int nResult) {
        KwGLMakeCurrent(nullptr, nullptr);
        if (hCaller) KwGLMakeCurrent(pCallerSurface, hCaller);
        RunLockHook(false);
        return nResult;
    };

    if (!m_pCapture) {
        Lm3dCaptureState* pNew = new (std::nothrow) Lm3dCaptureState;
        if (!pNew) return finish(0);
        m_pCapture.reset(pNew);
    }
    Lm3dCaptureState& s = *m_pCapture;
    if (!s.hWindow) {
        s.hWindow = MakeContext(nullptr);
        if (!s.hWindow) return finish(0);
    }
    // Has to be current before the extensions are loaded, since entry points are looked up for a
    // current context.
    if (!KwGLMakeCurrent(nullptr, s.hWindow)) return finish(0);
    LoadGlExtensions();

    const int tw = std::min(nWidth, kTileWidth);
    const int th = std::min(nHeight, kTileHeight);
    // A buffer short of the tile in either direction would leave part of
    // the tile undefined: it is made again.
    if (s.bSized && (s.nWidth < tw || s.nHeight < th)) {
        // A kept 1280 x 720 buffer serves an 800 x 600 capture, but 1280 x 1024 is too high for it
        // and forces a new one.
        DropBuffer(s);
        KwGLDeleteContext(s.hWindow);
        s.hWindow = MakeContext(nullptr);
        if (!s.hWindow || !KwGLMakeCurrent(nullptr, s.hWindow)) {
            DropAll(s);
            return finish(0);
        }
    }
    if (!s.bSized) {
        // The sample request is fixed together with the size, so a capture that reuses a kept
        // buffer draws with that buffer's samples, not its own nSamples.
        s.bSized = true;
        s.nWidth = tw;
        s.nHeight = th;
        s.nSampleRequest = Lm3dCaptureSampleRequest(nSamples);
    }

    int nResult = 0;
    bool bShared = true;
    if (!s.hBuffer) {
        s.hBuffer = MakeContext(s.hWindow);
        // Sharing is what lets both contexts see the same textures and lists. If it fails, the
        // steps below still make and destroy the meshes but draw nothing.
        bShared = s.hBuffer && KwGLMakeCurrent(nullptr, s.hBuffer) && wglShareLists(s.hWindow, s.hBuffer);
    }
    // Objects from an earlier capture are reused; they are made when there are none.
    if (s.hBuffer && KwGLMakeCurrent(nullptr, s.hBuffer) && (s.nFramebuffer || MakeBufferObjects(s))) {
        Fbo().Bind(GL_FRAMEBUFFER, s.nFramebuffer);
        if (!MakeMesh_Plugins(s.hBuffer))
            m_pShare->pRecorder->SetInitError(u"CLumora3DScene::doCapture", u"MakeMesh_Plugins error", errno, this);

        // The scene's plugin owner is the buffer context for as long as the capture's meshes
        // exist. The old owner returns after DestroyMesh, which thus still runs under the owner
        // MakeMesh had.
        void* pOwner = pRoot->GetPluginOwner();
        pRoot->SetPluginOwner(s.hBuffer);
        MakeMeshContext make;
        // The size of the whole picture, not of a tile, because the meshes are made once for all
        // tiles.
        make.nWidth = nWidth;
        make.nHeight = nHeight;
        nResult = pRoot->MakeMesh(Lumora3DGlyphDC(), 0, &make);
        // Set once before the tiles, so all of them show the same frame.
        pRoot->SetTime(static_cast<float>(nField), 1);
        pRoot->StreamTextures(0);
        nResult = nResult && bShared ? 1 : 0;
        if (nResult) {
            // Waits until the GL has carried out the commands given so far, before the first tile
            // is drawn.
            glFinish();
            nResult = RenderTiles(pRoot, s, static_cast<uint8_t*>(pPixels), nWidth, nHeight, tw, th, fMag,
                                  static_cast<uint32_t>(nBackground), nKey);
        }
        // Whatever MakeMesh made (and the timing it applied) is taken back.
        pRoot->DestroyMesh();
        pRoot->SetPluginOwner(pOwner);

        if (!ReleaseMesh_Plugins(s.hBuffer))
            m_pShare->pRecorder->SetInitError(u"CLumora3DScene::doCapture", u"ReleaseMesh_Plugins error", errno, this);
    }
    // Both sides must be above the limit: a 3840 x 2160 buffer is dropped, a 3840 x 1080 one kept.
    // The pixels are already in the caller's memory, so FinishPicture needs no context.
    if (s.bSized && s.nWidth > kKeepWidth && s.nHeight > kKeepHeight) DropAll(s);
    if (nResult) FinishPicture(static_cast<uint8_t*>(pPixels), nWidth, nHeight, nMode);
    return finish(nResult);
}

// ---- tests ----

Lm3dCaptureInfo Lm3dGetCaptureInfoForTest(const CLumora3DScene& scene)
{
    Lm3dCaptureInfo info;
    const Lm3dCaptureState* s = scene.GetCaptureState();
    // A scene without capture state reports the defaults.
    if (!s) return info;
    info.bWindowContext = s->hWindow != nullptr;
    info.bBufferContext = s->hBuffer != nullptr;
    info.nBufferWidth = s->bSized ? s->nWidth : 0;
    info.nBufferHeight = s->bSized ? s->nHeight : 0;
    info.nSampleRequest = s->nSampleRequest;
    info.nBufferSamples = s->nBufferSamples;
    return info;
}

Lm3dCaptureCounts Lm3dGetCaptureCountsForTest()
{
    // Totals since the process started, over all scenes; a test compares the values before and
    // after a capture.
    return Lm3dCaptureCounts {s_nLockEntries.load(), s_nContextsMade.load(), s_nBuffersMade.load()};
}

void Lm3dSetCaptureLockHookForTest(std::function<void(bool)> fn)
{
    std::lock_guard lock(s_csHook);
    // An empty function switches the hook off, as RunLockHook tests it before the call.
    s_fnLockHook = std::move(fn);
}

int Lm3dGetCaptureWaitersForTest() { return s_nWaiters.load(); }
