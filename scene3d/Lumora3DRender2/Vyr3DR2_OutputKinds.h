#pragma once
// The three kinds of output the renderer's output places hold: preview
// (a window), capture (a caller's buffer) and hardware (a board line).
// Each derives from its public interface, then from the renderer's entry
// base. Here they answer as outputs that show nothing and count as
// inactive in the render loop.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Event.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl_Entry.h"

class CWaveformMonitor;

// A window showing the composition, presented by a thread of its own with
// its own context on the window's surface: the render thread composes
// each frame and hands it over under the frame lock (frame ready), the
// preview thread shows it over an optional background picture, with the
// guides, a foreground picture and the frame rate, swaps (the window's
// presenter receives the picture) and hands it back (frame shown). The
// render thread waits at most 128 ms for that, and the preview thread
// runs a round without a new frame every 128 ms. An optional waveform
// monitor shows the frame in a second window.
//
// Threads: the caller (setters; SetBGTexture, SetFGTexture and
// SetWaveformBG wait until the preview thread served them), the make
// thread (create and free requests, which start and join the preview
// thread inside the renderer's inner lock), the render thread (Draw,
// PutFrame) and the preview thread.
class Vyr3DR2_PreviewCtrl_Entry : public CVyr3DR2_PreviewCtrl, public CVyr3DR2_OutputCtrl_Entry {
public:
    explicit Vyr3DR2_PreviewCtrl_Entry(CRenderMain_Interface* pOwner);
    ~Vyr3DR2_PreviewCtrl_Entry() override;

    int Init() override;
    int Release() override;
    int EnableDraw(int bOn) override;
    int IsDrawEnabled() override;
    int AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace) override;
    int DetachRender(CVyr3DR2_RenderCtrl* pRender) override;
    void SetShowFPS(int bOn) override;
    float GetFPS() override;
    void SetWindow(HWND hWnd) override;
    void Start() override;
    void SetSync(int bOn) override;
    void EnableDrawGuide(int32_t nGuides) override;
    void ChangeBGColor(float r, float g, float b, float a) override;
    int SetBGTexture(uint8_t* pPixels, int nWidth, int nHeight, int nBits) override;
    int SetFGTexture(uint8_t* pPixels, int nWidth, int nHeight, int nBits) override;
    void SetBGSwitch(int bOn) override;
    void SetFGSwitch(int bOn) override;
    void SetCvk(int bOn) override;
    void SetWaveformWindow(HWND hWnd) override;
    void SetWaveformSwitch(int bOn) override;
    void SetWaveformBG(uint8_t* pPixels, int nWidth, int nHeight) override;
    void SetWaveformPattern(int nPattern) override;
    void SetWaveformDrawStep(int nStep) override;
    void SetWaveformBright(int nBright) override;
    int SetSkipFrame(int n) override;

    // The preview thread first (3: started; 4: stopped and joined), then
    // the base's frame texture.
    void RunRequest(KwGLSurface* hDC, KwGLContext* hMakeRC, int nWidth, int nHeight) override;
    // The default draw on every skip-th call only.
    int Draw(int nPass) override;
    // Copies the output picture into the frame texture for the preview
    // thread and waits at most 128 ms for it to be shown.
    void PutFrame(const std::atomic<uint8_t>* pStop, int nPass) override;

    CWaveformMonitor& GetWaveformMonitor() { return *m_pMonitor; }
    bool HasPreviewThread() const { return m_threadPreview.joinable(); }

protected:
    void ThreadPreview();
    // One presented picture; the frame lock is held.
    void PresentRound();
    void ServePictureRequest();
    void DrawGuides();
    // Stores the request and waits until the preview thread served it.
    int RequestPicture(uint8_t* pPixels, int nWidth, int nHeight, int nBits, unsigned int* pTarget);

    std::atomic<int32_t> m_bCvk {1};
    std::atomic<int32_t> m_bStarted {0};
    HWND m_hWnd = nullptr;
    KwGLSurface* m_hDC = nullptr;
    KwGLContext* m_hRC = nullptr;
    KwGLContext* m_hShareRC = nullptr;
    std::atomic<int32_t> m_bSync {0};
    std::thread m_threadPreview;
    std::atomic<uint8_t> m_bStop {0};
    // Made by the create request, closed by the free request.
    std::unique_ptr<CKwEvent> m_evThreadReady, m_evStart, m_evFrameReady, m_evFrameShown;
    std::atomic<int32_t> m_nGuides {0};
    std::atomic<int32_t> m_bFGSwitch {0};
    unsigned int m_nFGTexture = 0;
    std::atomic<int32_t> m_bBGSwitch {0};
    unsigned int m_nBGTexture = 0;
    std::atomic<float> m_fClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The picture request, written by a caller holding picture-request
    // done, read by the preview thread while it is 3.
    int32_t m_nPictureWidth = 0, m_nPictureHeight = 0, m_nPictureBits = 0;
    uint8_t* m_pPictureData = nullptr;
    unsigned int* m_pPictureTarget = nullptr;
    CKwEvent m_evPictureDone {TRUE, TRUE};
    std::atomic<int32_t> m_nPictureRequest {0};
    std::unique_ptr<CWaveformMonitor> m_pMonitor;
    int32_t m_nSkipCount = 0;
    std::atomic<int32_t> m_nSkip {1};
    // The render thread's copy and the preview thread's round take it in
    // turn.
    std::mutex m_csFrame;
    // The GLsync set after the render thread's copy, under the frame lock;
    // the preview thread waits for it before reading the frame texture.
    void* m_pFrameFence = nullptr;
};

// A caller's buffer filled with one composed frame on request. Drawn only
// while a capture is pending (it ignores EnableDraw and answers 0); its
// read-back orientation is 1, so the buffer gets the top line first.
class Vyr3DR2_CaptureCtrl_Entry : public CVyr3DR2_CaptureCtrl, public CVyr3DR2_OutputCtrl_Entry {
public:
    explicit Vyr3DR2_CaptureCtrl_Entry(CRenderMain_Interface* pOwner);
    ~Vyr3DR2_CaptureCtrl_Entry() override;

    int Init() override;
    int Release() override;
    // A capture is drawn only on request: it ignores the switch.
    int EnableDraw(int bOn) override;
    // Whether a capture is pending.
    int IsDrawEnabled() override;
    int AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace) override;
    int DetachRender(CVyr3DR2_RenderCtrl* pRender) override;
    void SetShowFPS(int bOn) override;
    float GetFPS() override;
    // The lower left nWidth x nHeight pixels of the output as stored, which
    // are the picture's top lines and left columns: a smaller size crops.
    // Waits without limit for the render loop's next frame. A null buffer
    // or an empty size returns at once (there is nothing to fill, and the
    // loop would never see the request).
    void Capture(uint8_t* pBuffer, int nWidth, int nHeight) override;

    // The default draw, only while a capture is pending; else 0.
    int Draw(int nPass) override;
    // Reads the pending capture into the caller's buffer and lets it go.
    void PutFrame(const std::atomic<uint8_t>* pStop, int nPass) override;

protected:
    int32_t m_nCaptureWidth = 0;
    int32_t m_nCaptureHeight = 0;
    // Non-null while a capture is pending; written under the renderer's
    // inner lock, which the render loop holds for a whole frame.
    std::atomic<uint8_t*> m_pCaptureBuffer {nullptr};
    CKwEvent m_evCaptureDone {TRUE, FALSE};
};

class Vyr3DR2_HWCtrl_Entry : public CVyr3DR2_HWCtrl, public CVyr3DR2_OutputCtrl_Entry {
public:
    explicit Vyr3DR2_HWCtrl_Entry(CRenderMain_Interface* pOwner);
    ~Vyr3DR2_HWCtrl_Entry() override;

    int Init() override;
    int Release() override;
    int EnableDraw(int bOn) override;
    int IsDrawEnabled() override;
    int AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace) override;
    int DetachRender(CVyr3DR2_RenderCtrl* pRender) override;
    void SetShowFPS(int bOn) override;
    float GetFPS() override;
    void SetVyrFrameCtrl(CVyrFrameCtrl* pFrameCtrl) override;
    void EnableInputSDI(int nInput, int bOn) override;
    void SetCvk(int bOn) override;
    void shvhdr_SetHdr(int bHlg, float fLevel, int bBt2020) override;
    void shvhdr_SetCoefficient_ABC(float a, float b, float c) override;
    void shvhdr_SetCoefficient_R(float r) override;
};
