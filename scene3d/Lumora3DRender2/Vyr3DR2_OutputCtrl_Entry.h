#pragma once
// CVyr3DR2_OutputCtrl_Entry: the renderer's view of an output control.
// Each kind (preview, capture, hardware) derives from its public interface
// first and from this base second; the renderer's output places hold this
// part and find the kind by dynamic type. The declaration order is the
// one the render and make threads call through.
//
// What the kinds share lives here: the layer table (layer 0 on top, 3 at
// the bottom) guarded by the draw lock, the resource request the make
// thread serves (3 create, 4 free; Init and Release wait for it without
// limit), the default draw of the layers' previous-frame pictures, and the
// frame-rate meter with its stroke-text overlay.
//
// Threads: Init, Release, the attach operations and the switches run on
// the caller's thread; RunRequest on the make thread; Draw, PutFrame,
// CountFPS and DrawFPS on the render thread. AttachRender and DetachRender
// take the draw lock, which Draw holds while it reads the table, so a draw
// never sees a half-changed table.

#include <atomic>
#include <cstdint>

#include "platform/Event.h"
#include "scene3d/Lumora3DRender2/Semaphore_.h"

class CRenderMain_Interface;
class CVyr3DR2_RenderCtrl;
struct KwGLContext;
struct KwGLSurface;

class CVyr3DR2_OutputCtrl_Entry {
public:
    enum { kLayers = 4, kRequestNone = 0, kRequestCreate = 3, kRequestFree = 4 };
    // Calls between two frame-rate values.
    enum { kFPSFrames = 60 };

    explicit CVyr3DR2_OutputCtrl_Entry(CRenderMain_Interface* pOwner);
    virtual ~CVyr3DR2_OutputCtrl_Entry();
    CVyr3DR2_OutputCtrl_Entry(const CVyr3DR2_OutputCtrl_Entry&) = delete;
    CVyr3DR2_OutputCtrl_Entry& operator=(const CVyr3DR2_OutputCtrl_Entry&) = delete;

    // Both post their request to the make thread and wait for it; 1.
    virtual int Init();
    virtual int Release();
    virtual int EnableDraw(int bOn);
    // The render loop skips an output that answers false.
    virtual int IsDrawEnabled();
    // Layers 0 to 3 (else 0 and nothing changes); a used layer is
    // replaced. One render control may sit in several layers.
    virtual int AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace);
    // Empties the first layer (0 to 3) holding it; 0 when none does.
    virtual int DetachRender(CVyr3DR2_RenderCtrl* pRender);
    virtual void Unused();
    // Every make pass, make context current; costs nothing without a
    // request.
    virtual void RunRequest(KwGLSurface* hDC, KwGLContext* hMakeRC, int nWidth, int nHeight);
    virtual int GetPassCount();
    // Whether the pass has a frame to put. The base composes the layers'
    // previous-frame pictures (3 at the bottom, 0 on top) into the bound
    // buffer, in the read-back orientation, and counts the frame.
    virtual int Draw(int nPass);
    // The render stop flag is handed on; no entry reads it.
    virtual void PutFrame(const std::atomic<uint8_t>* pStop, int nPass);
    virtual void PrepareFrame();
    // The rate is recomputed every 60 calls over the time since the last
    // value; the first value measures from counter 0 and is near 0.
    virtual void CountFPS();
    // The rate as "%0.2f" in the lower left corner, when shown.
    virtual void DrawFPS(int bMirror);
    // CP932 stroke text at a position of the 1920 x 1080 picture (x from
    // the left, y from the top, size in pixels), drawn in the projection
    // DrawFPS sets up.
    virtual void DrawText(const char16_t* pszText, float x, float y, float fSize, int bMirror);

    CRenderMain_Interface* GetOwner() const { return m_pOwner; }
    CVyr3DR2_RenderCtrl* GetLayer(int n) const { return n >= 0 && n < kLayers ? m_pLayers[n] : nullptr; }
    unsigned int GetFrameTexture() const { return m_nFrameTexture; }
    int GetRequest() const { return m_nRequest.load(); }
    uint8_t GetReadBackOrientation() const { return m_bOrientation; }
    // Set by the render loop before each Draw: the bound buffer still
    // holds what this output's same pass drew last, nothing drawn since.
    void SetBufferHoldsLastDraw(bool b) { m_bBufferHoldsLastDraw = b; }

protected:
    // Sets the request, has the make thread serve it and waits.
    void PostRequest(int nRequest);

    CRenderMain_Interface* m_pOwner;
    CVyr3DR2_RenderCtrl* m_pLayers[kLayers] = {nullptr, nullptr, nullptr, nullptr};
    CSemaphore_ m_drawLock;
    std::atomic<int32_t> m_bDrawEnabled {1};
    unsigned int m_nFrameTexture = 0;
    std::atomic<int32_t> m_nRequest {kRequestNone};
    CKwEvent m_evRequestDone {TRUE, FALSE};
    // 1: texture row 0 lands in framebuffer row 0, so a read-back gives
    // the top line first; 0: the picture stands upright in a window.
    uint8_t m_bOrientation = 0;
    bool m_bBufferHoldsLastDraw = false;    // render thread
    std::atomic<int32_t> m_bShowFPS {0};
    uint64_t m_nFPSCount = 0;
    int64_t m_nFPSTime = 0;
    std::atomic<float> m_fFPS {0};
};
