/*
 * A render thread steps the scene controls, draws each render control into a frame of its own in
 * system memory, and lets each output stack up to four of those frames and take the result into a
 * window, a capture buffer or nowhere. Controls are created and released under the render lock,
 * which the thread holds for a whole frame, so none is destroyed while it is being drawn. Output
 * settings are stored under the output's own lock or in atomics, and Wake then marks the next tick
 * as worth drawing; a tick with nothing new draws nothing. InitOpenGL starts the thread, and
 * DestroyOpenGL, also called by the destructor, stops and joins it.
 */
#include "system/output/soft/KwSoftRender2.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "platform/ThreadName.h"
#include "platform/VirtualClock.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DRender2/kit/WaveformMonitor.h"
#include "system/output/soft/KwSoftPicture.h"
#include "system/output/soft/KwSoftRenderCtrl2.h"
#include "system/output/soft/KwSoftSceneCtrl2.h"

// A stopwatch that measures nothing: the software renderer keeps no
// timings of its own.
class CKwIdleStopWatch : public CStopWatch {
public:
    ~CKwIdleStopWatch() override = default;
    void Enable() override {}
    void Disable() override {}
    void Reset() override {}
    void SetWindowSize(int) override {}
    int64_t GetLast() override { return 0; }
    int64_t GetMin() override { return 0; }
    int64_t GetMax() override { return 0; }
    int64_t GetAverage() override { return 0; }
    int64_t GetWindowAverage() override { return 0; }
    int64_t GetTotal() override { return 0; }
    int64_t GetCount3ms() override { return 0; }
    int64_t GetCountTo6ms() override { return 0; }
    int64_t GetCount6ms() override { return 0; }
    int64_t GetCount12ms() override { return 0; }
    int64_t GetCount17ms() override { return 0; }
    int64_t GetCount23ms() override { return 0; }
    int64_t GetCount28ms() override { return 0; }
    int64_t GetCount34ms() override { return 0; }
    int64_t GetCount68ms() override { return 0; }
    int64_t GetCountOver34ms() override { return 0; }
    int64_t GetCountOver() override { return 0; }
    void SetTitle(const char16_t*) override {}
    void SetUserValue(int64_t) override {}
    const char16_t* GetReport() override { return u""; }
    // Leaves an empty terminated string, so the caller can read its buffer after the call; with a
    // null buffer or no room for the terminator nothing is written.
    int FormatReport(char16_t* pszBuffer, int nSize) override
    {
        if (pszBuffer && nSize > 0) pszBuffer[0] = 0;
        return 0;
    }
};

namespace {

// The most controls of each kind that may exist at once; a create call past its limit returns
// null. Previews, captures and board controls share the twelve output places.
constexpr size_t kScenePlaces = 16, kRenderPlaces = 4, kOutputPlaces = 12;

// A picture given to a preview (background, foreground), BGRA top line
// first.
struct CTexture {
    int nWidth = 0, nHeight = 0;
    std::vector<uint8_t> bytes;
    // Replaces the picture by a four-byte copy, so the caller's pixels are not needed afterwards.
    // The old picture goes first: null, an empty size or more than 8192 x 8192 pixels leaves none,
    // and Layer then gives an empty layer.
    void Set(const uint8_t* p, int w, int h, int nBits)
    {
        nWidth = nHeight = 0;
        bytes.clear();
        // The product is taken in 64 bits because it could overflow an int before the limit is
        // tested: 65536 x 65536 is 2^32.
        if (!p || w <= 0 || h <= 0 || int64_t(w) * h > int64_t(8192) * 8192) return;
        // Every depth but 24 is read as four bytes a pixel.
        const int nIn = nBits == 24 ? 3 : 4;
        bytes.resize(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
            std::memcpy(&bytes[i * 4], p + i * size_t(nIn), size_t(nIn));
            // Three-byte pixels bring no alpha and resize left that byte at 0, so they are made
            // opaque here.
            if (nIn == 3) bytes[i * 4 + 3] = 255;
        }
        nWidth = w;
        nHeight = h;
    }
    // The layer points into bytes and holds only until the next Set, so the preview composes with
    // its lock held.
    KwSoftLayerPicture Layer(bool bOn) const
    {
        return bOn && !bytes.empty() ? KwSoftLayerPicture{bytes.data(), nWidth, nHeight} : KwSoftLayerPicture{};
    }
};

} // namespace

// What the renderer's outputs share: up to four render controls, place 0
// on top, and the frame they compose to.
class CKwSoftOutputCtrl2 {
public:
    explicit CKwSoftOutputCtrl2(CKwSoftRender2& owner) : m_owner(owner) {}
    virtual ~CKwSoftOutputCtrl2() = default;
    // The object as the interface pointer its creator was given. ReleaseOutputCtrl compares this
    // one, since the two base classes of an output lie at different addresses.
    virtual CVyr3DR2_OutputCtrl* Interface() = 0;
    // The frame's work, with the render lock held: the composition of the
    // places, each render control's frame given by frameOf.
    template <class FrameOf>
    const std::vector<uint32_t>* Compose(FrameOf frameOf, int w, int h)
    {
        // Held to the end, so that no place changes between the count and the blending.
        std::lock_guard lock(m_csPlaces);
        const std::vector<uint32_t>* pTop = nullptr;
        int nPlaces = 0;
        for (CKwSoftRenderCtrl2* p : m_places)
            if (p) ++nPlaces, pTop = pTop ? pTop : frameOf(p);
        // A single control's frame is passed on without a copy. With no place taken the result is
        // null, which Frame must accept.
        if (nPlaces <= 1) return pTop;
        // Lower places under higher ones, straight alpha.
        m_composed.assign(size_t(w) * size_t(h), 0u);
        // Place 3 is blended first and place 0 last, which puts place 0 on top.
        for (int n = 3; n >= 0; --n) {
            const std::vector<uint32_t>* pFrame = m_places[n] ? frameOf(m_places[n]) : nullptr;
            if (!pFrame) continue;
            auto* pDst = reinterpret_cast<uint8_t*>(m_composed.data());
            const auto* pSrc = reinterpret_cast<const uint8_t*>(pFrame->data());
            for (size_t i = 0; i < m_composed.size(); ++i) {
                // Both alphas are read before the blend writes to pDst, as the joint coverage
                // needs the old ones. Rounded, 128 over 128 gives 128 + (128 x 127 + 127) / 255 =
                // 128 + 64 = 192, and anything over an opaque pixel stays at 255.
                const int a = pSrc[i * 4 + 3], b = pDst[i * 4 + 3];
                KwSoftOver(pDst + i * 4, pSrc + i * 4);
                pDst[i * 4 + 3] = uint8_t(a + (b * (255 - a) + 127) / 255);
            }
        }
        return &m_composed;
    }
    // Called for each drawn frame with the render lock held; pFrame is null when no place gives a
    // frame, and is otherwise w x h pixels, top row first.
    virtual void Frame(const std::vector<uint32_t>* pFrame, int w, int h) = 0;
    // Whether the output's window has another size than its last picture:
    // a resting output draws again, or its window keeps a picture of the
    // old size (or none) until something changes.
    virtual bool WindowResized() { return false; }

protected:
    // Puts the control in the place, whatever stood there before. Null, or a control of another
    // class, empties the place and still returns 1; only a place outside 0 to 3 returns 0.
    int Attach(CVyr3DR2_RenderCtrl* pRender, int nPlace)
    {
        if (nPlace < 0 || nPlace > 3) return 0;
        {
            std::lock_guard lock(m_csPlaces);
            m_places[nPlace] = dynamic_cast<CKwSoftRenderCtrl2*>(pRender);
        }
        // Called once m_csPlaces is let go, so that this lock is not held while Wake takes the
        // renderer's.
        m_owner.Wake();
        return 1;
    }
    // Clears every place the control stands in, as it may have been attached to more than one; 0
    // when it was in none.
    int Detach(CVyr3DR2_RenderCtrl* pRender)
    {
        int nFound = 0;
        {
            std::lock_guard lock(m_csPlaces);
            for (CKwSoftRenderCtrl2*& p : m_places)
                if (pRender && p == pRender) p = nullptr, nFound = 1;
        }
        m_owner.Wake();
        return nFound;
    }

    CKwSoftRender2& m_owner;
    std::mutex m_csPlaces;
    std::array<CKwSoftRenderCtrl2*, 4> m_places {};
    // Kept between frames to save the allocation. Compose may return its address, so a result
    // holds only until the next Compose of the same output.
    std::vector<uint32_t> m_composed;
};

namespace {

// Joins one output interface to the shared composition, with the answers that are the same for the
// outputs below. AttachRender and DetachRender only pass on to the base class, which knows nothing
// of the interface I.
template <class I>
class CSoftOutputOf : public I, public CKwSoftOutputCtrl2 {
public:
    using CKwSoftOutputCtrl2::CKwSoftOutputCtrl2;
    CVyr3DR2_OutputCtrl* Interface() override { return this; }
    int Init() override { return 1; }
    int Release() override { return 1; }
    int EnableDraw(int bOn) override
    {
        m_bDraw = bOn != 0;
        m_owner.Wake();
        return 1;
    }
    int AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace) override { return Attach(pRender, nPlace); }
    int DetachRender(CVyr3DR2_RenderCtrl* pRender) override { return Detach(pRender); }
    void SetShowFPS(int) override {}
    float GetFPS() override { return 0; }

protected:
    // Atomic because EnableDraw sets it without a lock while the render thread reads it.
    std::atomic<bool> m_bDraw {true};
};

// The board line is not drawn here: an output with one keeps the library.
class CSoftHW : public CSoftOutputOf<CVyr3DR2_HWCtrl> {
public:
    using CSoftOutputOf::CSoftOutputOf;
    void SetVyrFrameCtrl(CVyrFrameCtrl*) override {}
    void EnableInputSDI(int, int) override {}
    void SetCvk(int) override {}
    void shvhdr_SetHdr(int, float, int) override {}
    void shvhdr_SetCoefficient_ABC(float, float, float) override {}
    void shvhdr_SetCoefficient_R(float) override {}
    void Frame(const std::vector<uint32_t>*, int, int) override {}
};

// Gives one composed frame to a caller that blocks for it. Capture leaves its buffer and size and
// raises m_nAsked; the next Frame fills the buffer and brings m_nServed level.
class CSoftCapture : public CSoftOutputOf<CVyr3DR2_CaptureCtrl> {
public:
    using CSoftOutputOf::CSoftOutputOf;
    // A capture is drawn when one is asked for, so there is no switch, and Frame does not look at
    // m_bDraw.
    int EnableDraw(int) override { return 0; }
    void Capture(uint8_t* pBuffer, int nWidth, int nHeight) override
    {
        if (!pBuffer || nWidth <= 0 || nHeight <= 0) return;
        std::unique_lock lock(m_cs);
        m_pBuffer = pBuffer, m_nWidth = nWidth, m_nHeight = nHeight;
        const uint64_t nMine = ++m_nAsked;
        m_owner.Wake();
        // The wait lets m_cs go, so Frame can enter. It has no time limit and ends when this
        // request is served or End was called, and then the buffer may be unfilled. A caller
        // holding the render lock would wait for ever, as the thread needs that lock to draw.
        KwWaitFor(m_cv, lock, INFINITE, [&] { return m_nServed >= nMine || m_bEnded; });
    }
    void Frame(const std::vector<uint32_t>* pFrame, int w, int h) override
    {
        {
            std::lock_guard lock(m_cs);
            // With no request open the buffer belongs to a caller that has already returned and
            // must not be written.
            if (m_nServed >= m_nAsked) return;
            auto* pOut = reinterpret_cast<uint32_t*>(m_pBuffer);
            // The buffer may differ in size from the frame, each pixel being picked through
            // KwSoftSample. Rows are packed, so it must hold m_nWidth x m_nHeight x 4 bytes;
            // without a frame it is filled with transparent black.
            for (int y = 0; y < m_nHeight; ++y)
                for (int x = 0; x < m_nWidth; ++x)
                    pOut[size_t(y) * size_t(m_nWidth) + size_t(x)] =
                        pFrame ? (*pFrame)[size_t(KwSoftSample(y, m_nHeight, h)) * size_t(w) + size_t(KwSoftSample(x, m_nWidth, w))]
                               : 0u;
            // Set under the lock after the last pixel, so the caller cannot return with a
            // half-filled buffer.
            m_nServed = m_nAsked;
        }
        m_cv.notify_all();
    }
    // The renderer stops: a capture waiting gets nothing more.
    void End()
    {
        {
            std::lock_guard lock(m_cs);
            m_bEnded = true;
        }
        m_cv.notify_all();
    }
    // Asked by the thread on each tick, so that an open request forces a frame although no scene
    // has changed.
    bool Waiting()
    {
        std::lock_guard lock(m_cs);
        return m_nServed < m_nAsked;
    }

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    uint8_t* m_pBuffer = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
    uint64_t m_nAsked = 0, m_nServed = 0;
    bool m_bEnded = false;
};

// Shows the composition in a window. The setters only store values under m_cs; the GL drawing
// happens in Frame, which makes the context when it is first needed.
class CSoftPreview : public CSoftOutputOf<CVyr3DR2_PreviewCtrl> {
public:
    using CSoftOutputOf::CSoftOutputOf;
    ~CSoftPreview() override
    {
        // The monitor's context first: it shares the frame texture, which
        // goes with the last context that holds it.
        m_monitor.ReleaseMonitor();
        if (m_hContext) KwGLDeleteContext(m_hContext);
    }
    void SetWindow(HWND hWnd) override { Set([&] { m_hWnd = hWnd; }); }
    void Start() override { Set([&] { m_bStarted = true; }); }
    void SetSync(int) override {}
    void EnableDrawGuide(int32_t) override {}
    void ChangeBGColor(float r, float g, float b, float a) override
    {
        // Rounds 0..1 to 0..255 and clamps the rest: 0.5 gives 128, and 1.2 gives 306, held to
        // 255.
        const auto byte = [](float v) { return uint8_t(std::clamp(int(v * 255.0f + 0.5f), 0, 255)); };
        // Stored blue first, in the byte order of the pictures it is composed with.
        Set([&] { m_bg = {byte(b), byte(g), byte(r), byte(a)}; });
    }
    int SetBGTexture(uint8_t* p, int w, int h, int nBits) override
    {
        Set([&] { m_bgTexture.Set(p, w, h, nBits); });
        return 1;
    }
    int SetFGTexture(uint8_t* p, int w, int h, int nBits) override
    {
        Set([&] { m_fgTexture.Set(p, w, h, nBits); });
        return 1;
    }
    void SetBGSwitch(int bOn) override { Set([&] { m_bBg = bOn != 0; }); }
    void SetFGSwitch(int bOn) override { Set([&] { m_bFg = bOn != 0; }); }
    void SetCvk(int) override {}
    // The waveform is the library's own monitor, fed the frame the library
    // would feed it; a change of its settings shows at the next frame.
    void SetWaveformWindow(HWND hWnd) override { Set([&] { m_hScope = hWnd, m_bScopeChanged = true; }); }
    void SetWaveformSwitch(int bOn) override { SetScope(m_monitor.m_bSwitch, bOn); }
    void SetWaveformPattern(int nPattern) override { SetScope(m_monitor.m_nPattern, nPattern); }
    void SetWaveformDrawStep(int nStep) override { SetScope(m_monitor.m_nDrawStep, nStep); }
    void SetWaveformBright(int nBright) override { SetScope(m_monitor.m_nBright, nBright); }
    // Copied, so that the caller need not wait for the render thread; the
    // monitor takes it at its next picture (and again when it is made anew).
    void SetWaveformBG(uint8_t* pPixels, int nWidth, int nHeight) override
    {
        // A null or empty picture is ignored, and the background set before stays.
        if (!pPixels || nWidth <= 0 || nHeight <= 0) return;
        Set([&] {
            // Taken as four bytes a pixel without padding between rows: 1920 x 1080 needs
            // 8,294,400 bytes from the caller.
            m_scopeBg.assign(pPixels, pPixels + size_t(nWidth) * size_t(nHeight) * 4);
            m_nScopeBgWidth = nWidth, m_nScopeBgHeight = nHeight;
            m_bScopeBgNew = m_bScopeChanged = true;
        });
    }
    int SetSkipFrame(int) override { return 1; }

    // The composition over the background and under the foreground at the
    // window's size, into the window's surface and on to its presenter.
    void Frame(const std::vector<uint32_t>* pFrame, int w, int h) override
    {
        // Held to the end, because the layers and the monitor's background are read through
        // pointers into members that the setters replace.
        std::lock_guard lock(m_cs);
        if (!m_hWnd || !m_bStarted || !m_bDraw) return;
        KwGLSurface* pSurface = KwGLGetWindowSurface(m_hWnd);
        int vw = 0, vh = 0;
        // A window without a surface or an area is left before the shown size is recorded, so
        // WindowResized asks for a frame once it has one.
        if (!pSurface || !KwGLGetSurfaceSize(pSurface, &vw, &vh) || vw <= 0 || vh <= 0) return;
        m_picture.resize(size_t(vw) * size_t(vh) * 4);
        // Tried once per size: a context that fails does not draw every frame.
        m_nShownWidth = vw, m_nShownHeight = vh;
        const KwSoftLayerPicture frame =
            pFrame ? KwSoftLayerPicture{reinterpret_cast<const uint8_t*>(pFrame->data()), w, h} : KwSoftLayerPicture{};
        KwSoftComposePicture(m_picture.data(), vw, vh, m_bg.data(), m_bgTexture.Layer(m_bBg), frame,
                             m_fgTexture.Layer(m_bFg));
        if (!m_hContext) m_hContext = KwGLCreateContext(nullptr);
        if (!m_hContext || !KwGLMakeCurrent(pSurface, m_hContext)) return;
        KwSoftPresentPicture(pSurface, m_picture.data(), vw, vh);
        FeedScope(pFrame, w, h);
        // Let go after every picture, so that the context is not current on the render thread when
        // the destructor deletes it from another.
        KwGLMakeCurrent(nullptr, nullptr);
    }
    bool WindowResized() override
    {
        std::lock_guard lock(m_cs);
        // The same tests as in Frame: a preview that Frame skips records no size, and would
        // otherwise keep the renderer drawing at every tick.
        if (!m_hWnd || !m_bStarted || !m_bDraw) return false;
        int vw = 0, vh = 0;
        KwGLSurface* pSurface = KwGLGetWindowSurface(m_hWnd);
        return pSurface && KwGLGetSurfaceSize(pSurface, &vw, &vh) && (vw != m_nShownWidth || vh != m_nShownHeight);
    }

private:
    // Runs f under the lock and wakes the renderer after letting it go, so that the change shows
    // even when the scenes rest.
    template <class F>
    void Set(F f)
    {
        {
            std::lock_guard lock(m_cs);
            f();
        }
        m_owner.Wake();
    }
    void SetScope(std::atomic<int>& n, int nValue)
    {
        Set([&] { n = nValue, m_bScopeChanged = true; });
    }

    // With this thread's context current on the window. The monitor reads
    // the frame as the library hands it over: the output's composition
    // without background or foreground, bottom row first, transparent
    // black where nothing is attached.
    void FeedScope(const std::vector<uint32_t>* pFrame, int w, int h)
    {
        // While the scope is off, the two flags for new settings and a new background stay raised
        // and are dealt with when it runs again.
        if (!m_hScope || !m_monitor.m_bSwitch.load()) return;
        // The monitor is tied to one window, so the first use and each change of window make it
        // anew.
        if (m_monitor.m_hWnd != m_hScope) {
            m_monitor.ReleaseMonitor();
            m_monitor.InitMonitor(m_hContext, m_hScope);
            // The GL calls below need the preview's own context, whatever making the monitor left
            // current.
            KwGLMakeCurrent(KwGLGetWindowSurface(m_hWnd), m_hContext);
            // A monitor made anew has no background yet, so the kept copy is given again, if there
            // is one.
            m_bScopeBgNew = !m_scopeBg.empty();
        }
        // The flag is cleared as it is tested, so the background is made once per change and not
        // at every frame.
        if (std::exchange(m_bScopeBgNew, false)) {
            {
                std::lock_guard lock(m_monitor.m_csBG);
                m_monitor.m_pBGData = m_scopeBg.data();
                m_monitor.m_nBGWidth = m_nScopeBgWidth;
                m_monitor.m_nBGHeight = m_nScopeBgHeight;
            }
            m_monitor.MakeBackground();
        }
        m_flipped.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            // GL textures start at the bottom row, so rows are turned over: with h = 1080, row 0
            // goes to row 1079.
            uint32_t* pRow = &m_flipped[size_t(h - 1 - y) * size_t(w)];
            if (pFrame) std::memcpy(pRow, &(*pFrame)[size_t(y) * size_t(w)], size_t(w) * 4);
            else std::fill(pRow, pRow + w, 0u);
        }
        if (!m_nFrameTexture) {
            glGenTextures(1, &m_nFrameTexture);
            glBindTexture(GL_TEXTURE_2D, m_nFrameTexture);
            // The default minifying filter wants mipmaps, and this texture has a single level;
            // without this setting it would be incomplete and could not be sampled.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // A size of 0 matches no frame, so the new texture gets its storage from glTexImage2D
            // below.
            m_nTextureWidth = m_nTextureHeight = 0;
        }
        glBindTexture(GL_TEXTURE_2D, m_nFrameTexture);
        // Rows of four-byte pixels always end on a multiple of 4, so the packed m_flipped is read
        // without padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (w != m_nTextureWidth || h != m_nTextureHeight) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, m_flipped.data());
            m_nTextureWidth = w, m_nTextureHeight = h;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, m_flipped.data());
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        // The monitor's context reads the texture: the upload must be done.
        glFinish();
        // A still picture draws no more frames: a changed setting is shown
        // now whatever the draw step.
        if (std::exchange(m_bScopeChanged, false)) {
            const int nStep = m_monitor.m_nDrawStep.load();
            // Moves the count to the last one before a multiple of the step, so that the next
            // lands on it: step 4 and count 10 give 10 + 4 - 1 - 2 = 11, then 12. A step of 1
            // needs no move, and 0 must not reach the modulo.
            if (nStep > 1) {
                const uint64_t n = m_monitor.m_nFrameCount.load();
                m_monitor.m_nFrameCount = n + uint64_t(nStep) - 1 - n % uint64_t(nStep);
            }
        }
        if (m_monitor.FeedSource(m_nFrameTexture)) m_monitor.DrawMonitor();
    }

    std::mutex m_cs;
    HWND m_hScope = nullptr;
    bool m_bScopeChanged = false;
    std::vector<uint8_t> m_scopeBg;   // BGRA, top line first
    int m_nScopeBgWidth = 0, m_nScopeBgHeight = 0;
    bool m_bScopeBgNew = false;
    CWaveformMonitor m_monitor;   // drawn by the render thread
    GLuint m_nFrameTexture = 0;   // in m_hContext
    int m_nTextureWidth = 0, m_nTextureHeight = 0;
    std::vector<uint32_t> m_flipped;
    HWND m_hWnd = nullptr;
    bool m_bStarted = false, m_bBg = false, m_bFg = false;
    std::array<uint8_t, 4> m_bg {0, 0, 0, 255};
    CTexture m_bgTexture, m_fgTexture;
    std::vector<uint8_t> m_picture;
    int m_nShownWidth = 0, m_nShownHeight = 0;  // the window's when it was last drawn
    HGLRC m_hContext = nullptr;   // the render thread's
};

} // namespace

CKwSoftRender2::CKwSoftRender2(const RENDER2_INFO& info) : m_info(info)
{
    // Bounded before any frame is allocated: zero or less becomes 1, and the largest frame takes
    // 7680 x 4320 x 4 = 132,710,400 bytes.
    m_info.width = std::clamp(m_info.width, 1, 7680);
    m_info.height = std::clamp(m_info.height, 1, 4320);
    for (auto& p : m_stopWatches) p = std::make_unique<CKwIdleStopWatch>();
}

// The thread uses the members, so it has to be joined before they are destroyed.
CKwSoftRender2::~CKwSoftRender2() { DestroyOpenGL(); }

CLumora3DRender2* CKwSoftRender2::Create(RENDER2_INFO* pInfo)
{
    return pInfo ? new CKwSoftRender2(*pInfo) : nullptr;
}

// Null or a renderer of another class casts to null, whose deletion does nothing; the answer is 1
// all the same.
int CKwSoftRender2::Release(CLumora3DRender2* pRender)
{
    delete dynamic_cast<CKwSoftRender2*>(pRender);
    return 1;
}

// An index out of range gives the nearest stopwatch, so 20 gives number 13 and a caller never gets
// null.
CStopWatch* CKwSoftRender2::GetStopWatch(int n) { return m_stopWatches[size_t(std::clamp(n, 0, 13))].get(); }

// Only starts the thread; a second call while it runs does nothing. Clearing m_bStop lets the
// thread start again after DestroyOpenGL.
int CKwSoftRender2::InitOpenGL(CLumora3DRender2*)
{
    std::lock_guard lock(m_cs);
    if (m_thread.joinable()) return 1;
    m_bStop = false;
    m_thread = std::thread(KwClockThreadBody([this] { ThreadMain(); }));
    return 1;
}

// Must not be called with the render lock held: the thread may be waiting for it in its tick, and
// the join would never end.
int CKwSoftRender2::DestroyOpenGL()
{
    {
        // Let go before the join, since the thread takes m_cs itself to see the stop.
        std::lock_guard lock(m_cs);
        m_bStop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
    m_thread = std::thread();
    // With the thread gone no frame will serve a capture, so those still waiting are released.
    for (auto& p : m_outputs)
        if (auto* pCapture = dynamic_cast<CSoftCapture*>(p.get())) pCapture->End();
    return 1;
}

CVyr3DR2_SceneCtrl* CKwSoftRender2::CreateSceneCtrl()
{
    SyncRenderLock();
    CKwSoftSceneCtrl2* p = nullptr;
    if (m_scenes.size() < kScenePlaces) p = m_scenes.emplace_back(std::make_unique<CKwSoftSceneCtrl2>()).get();
    SyncRenderUnlock();
    return p;
}

void CKwSoftRender2::ReleaseSceneCtrl(CVyr3DR2_SceneCtrl* pCtrl)
{
    // Declared outside the locked part, so the control is destroyed after the unlock and does not
    // hold up the render thread.
    std::unique_ptr<CKwSoftSceneCtrl2> pGone;
    SyncRenderLock();
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(),
                           [&](const auto& p) { return static_cast<CVyr3DR2_SceneCtrl*>(p.get()) == pCtrl; });
    if (it != m_scenes.end()) pGone = std::move(*it), m_scenes.erase(it);
    SyncRenderUnlock();
}

CVyr3DR2_RenderCtrl* CKwSoftRender2::CreateRenderCtrl()
{
    SyncRenderLock();
    CKwSoftRenderCtrl2* p = nullptr;
    if (m_renders.size() < kRenderPlaces) {
        p = m_renders.emplace_back(std::make_unique<CKwSoftRenderCtrl2>(m_info.width, m_info.height)).get();
        // m_frames runs parallel to m_renders, frame i belonging to control i, so both must grow
        // and shrink together, as ReleaseRenderCtrl does.
        m_frames.emplace_back(size_t(m_info.width) * size_t(m_info.height), 0u);
    }
    SyncRenderUnlock();
    return p;
}

void CKwSoftRender2::ReleaseRenderCtrl(CVyr3DR2_RenderCtrl* pCtrl)
{
    std::unique_ptr<CKwSoftRenderCtrl2> pGone;
    SyncRenderLock();
    for (size_t i = 0; i < m_renders.size(); ++i)
        if (static_cast<CVyr3DR2_RenderCtrl*>(m_renders[i].get()) == pCtrl) {
            pGone = std::move(m_renders[i]);
            m_renders.erase(m_renders.begin() + std::ptrdiff_t(i));
            m_frames.erase(m_frames.begin() + std::ptrdiff_t(i));
            break;
        }
    SyncRenderUnlock();
}

// The caller must hold the render lock. The list owns the output through a pointer, so the address
// returned stays good when the list grows; null when all places are taken.
template <class T>
static T* MakeOutput(std::vector<std::unique_ptr<CKwSoftOutputCtrl2>>& outputs, CKwSoftRender2& owner,
                     size_t nPlaces)
{
    if (outputs.size() >= nPlaces) return nullptr;
    auto p = std::make_unique<T>(owner);
    T* pMade = p.get();
    outputs.push_back(std::move(p));
    return pMade;
}

CVyr3DR2_PreviewCtrl* CKwSoftRender2::CreatePreviewCtrl()
{
    SyncRenderLock();
    CVyr3DR2_PreviewCtrl* p = MakeOutput<CSoftPreview>(m_outputs, *this, kOutputPlaces);
    SyncRenderUnlock();
    return p;
}

CVyr3DR2_CaptureCtrl* CKwSoftRender2::CreateCaptureCtrl()
{
    SyncRenderLock();
    CVyr3DR2_CaptureCtrl* p = MakeOutput<CSoftCapture>(m_outputs, *this, kOutputPlaces);
    SyncRenderUnlock();
    return p;
}

CVyr3DR2_HWCtrl* CKwSoftRender2::CreateHWCtrl()
{
    SyncRenderLock();
    CVyr3DR2_HWCtrl* p = MakeOutput<CSoftHW>(m_outputs, *this, kOutputPlaces);
    SyncRenderUnlock();
    return p;
}

void CKwSoftRender2::ReleaseOutputCtrl(CVyr3DR2_OutputCtrl* pCtrl)
{
    std::unique_ptr<CKwSoftOutputCtrl2> pGone;
    SyncRenderLock();
    auto it = std::find_if(m_outputs.begin(), m_outputs.end(),
                           [&](const auto& p) { return pCtrl && p->Interface() == pCtrl; });
    if (it != m_outputs.end()) pGone = std::move(*it), m_outputs.erase(it);
    SyncRenderUnlock();
    if (auto* pCapture = dynamic_cast<CSoftCapture*>(pGone.get())) pCapture->End();
}

bool CKwSoftRender2::TakeNeedsLibrary()
{
    SyncRenderLock();
    bool bMarked = false;
    // The call stands before the ||, so that every control is asked; the other way round, the
    // first mark found would leave the later ones untaken.
    for (auto& p : m_scenes) bMarked = p->TakeNeedsLibrary() || bMarked;
    for (auto& p : m_renders) bMarked = p->TakeNeedsLibrary() || bMarked;
    SyncRenderUnlock();
    return bMarked;
}

// Does not bring a frame forward, since the thread's wait ends early only for m_bStop. The flag
// makes the next tick draw, and several wakes before it still make one frame.
void CKwSoftRender2::Wake()
{
    {
        std::lock_guard lock(m_cs);
        m_bWoken = true;
    }
    m_cv.notify_all();
}

// Counts the frames really drawn, not the ticks: a resting picture leaves it unchanged.
uint64_t CKwSoftRender2::FramesDrawn() const
{
    std::lock_guard lock(m_cs);
    return m_nDrawn;
}

// One whole frame, with the render lock held by the caller. The order matters: scenes are stepped,
// render controls draw them into m_frames, outputs compose from those, and only then are the
// scenes told that the frame is drawn.
void CKwSoftRender2::RenderFrameLocked()
{
    for (auto& p : m_scenes) p->StepFrame();
    const int w = m_info.width, h = m_info.height;
    for (size_t i = 0; i < m_renders.size(); ++i) m_renders[i]->DrawFrame(m_frames[i].data());
    // Finds the frame by comparing addresses, without touching the control; one that is not in
    // m_renders gives null and adds nothing to the picture.
    const auto frameOf = [this](const CKwSoftRenderCtrl2* p) -> const std::vector<uint32_t>* {
        for (size_t i = 0; i < m_renders.size(); ++i)
            if (m_renders[i].get() == p) return &m_frames[i];
        return nullptr;
    };
    for (auto& p : m_outputs) p->Frame(p->Compose(frameOf, w, h), w, h);
    for (auto& p : m_scenes) {
        p->MarkDrawn();
        p->FrameDrawn();
    }
    std::lock_guard lock(m_cs);
    ++m_nDrawn;
}

void CKwSoftRender2::ThreadMain()
{
    KwNameThisThread("kw-softrender2");
    const uint64_t nStart = KwClock().GetTickCount64();
    // The revisions seen at the last tick. It starts empty, so the first tick with a scene or
    // render control draws.
    std::vector<uint64_t> revisions;
    for (uint64_t nFrame = 1;; ++nFrame) {
        {
            std::unique_lock lock(m_cs);
            const uint64_t nDue = nStart + FrameDue(nFrame);
            const uint64_t nNow = KwClock().GetTickCount64();
            // Waits only while the due time is ahead: the difference is unsigned and would
            // otherwise wrap to a huge wait.
            if (nNow < nDue) KwWaitFor(m_cv, lock, DWORD(nDue - nNow), [this] { return m_bStop; });
            if (m_bStop) return;
            // A late frame is not made up for: the next falls due after it.
            const uint64_t nLate = KwClock().GetTickCount64();
            while (nStart + FrameDue(nFrame + 1) <= nLate) ++nFrame;
        }
        // Taken only after m_cs is let go. Below, m_cs is taken inside the render lock, and the
        // opposite order here could lock both sides up.
        SyncRenderLock();
        // A frame is drawn only when it would show something new.
        bool bDraw = false;
        {
            std::lock_guard lock(m_cs);
            // Cleared before the drawing, so that a Wake arriving during the frame counts for the
            // next tick and is not lost.
            bDraw = std::exchange(m_bWoken, false);
        }
        std::vector<uint64_t> now;
        // Revisions are read before the frame is drawn, so a change made from then on differs at
        // the next tick. NeedsFrame stands before the || so that every scene is asked.
        for (auto& p : m_scenes) now.push_back(p->Revision()), bDraw = p->NeedsFrame() || bDraw;
        for (auto& p : m_renders) now.push_back(p->Revision()), bDraw = p->IsChanging() || bDraw;
        for (auto& p : m_outputs) {
            // Open captures and resized windows show in no revision, so the outputs are asked one
            // by one.
            if (auto* pCapture = dynamic_cast<CSoftCapture*>(p.get())) bDraw = pCapture->Waiting() || bDraw;
            bDraw = p->WindowResized() || bDraw;
        }
        // The lists also differ when a control was added or removed and their lengths no longer
        // agree.
        bDraw = bDraw || now != revisions;
        revisions = std::move(now);
        if (bDraw) RenderFrameLocked();
        // A caption stood by rests until it is taken: its roll or wipe,
        // stepping in real time, must not count that rest as frames gone
        // by and leap ahead on its first frame.
        else
            for (auto& p : m_scenes) p->RestFrame();
        SyncRenderUnlock();
    }
}
