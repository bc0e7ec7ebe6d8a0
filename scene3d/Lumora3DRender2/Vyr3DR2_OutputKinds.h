#pragma once
// The three kinds of output the renderer's output places hold: preview
// (a window), capture (a caller's buffer) and hardware (a board line).
// Each derives from its public interface, then from the renderer's entry
// base. Their bodies are in Vyr3DR2_PreviewCtrl_Entry.cpp,
// Vyr3DR2_CaptureCtrl_Entry.cpp and Vyr3DR2_HWCtrl_Entry.cpp.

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

class CInputSDI;
class COutputBufferCtrl;

// The board line's output: every output frame it composes the attached
// render controls through the output program straight into the line's
// pixel format, reads the result back through a ring of four pixel-pack
// buffers and hands each finished frame to the line on its hand-over
// worker, two output frames after the read; the wait for the previous
// hand-over before a buffer is unmapped paces the render loop by the
// board. It also makes the line's SDI inputs into textures the scenes
// show, and carries the HDR settings the output program applies.
//
// Hand-over contract: the memory handed to OutputBuffer stays mapped
// while the call runs and two output frames longer.
//
// Threads: the make thread serves the create and free requests (under
// the renderer's inner lock), the render thread PrepareFrame, Draw and
// PutFrame, the worker OutputBuffer; the setters are the caller's, without
// locks (the render thread reads them at its next draw).
class Vyr3DR2_HWCtrl_Entry : public CVyr3DR2_HWCtrl, public CVyr3DR2_OutputCtrl_Entry {
public:
    static constexpr int kRing = 4;
    static constexpr int kInputs = 10;

    explicit Vyr3DR2_HWCtrl_Entry(CRenderMain_Interface* pOwner);
    // Deletes any inputs still there.
    ~Vyr3DR2_HWCtrl_Entry() override;

    int Init() override;
    int Release() override;
    int EnableDraw(int bOn) override;
    int IsDrawEnabled() override;
    int AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace) override;
    int DetachRender(CVyr3DR2_RenderCtrl* pRender) override;
    void SetShowFPS(int bOn) override;
    float GetFPS() override;
    // Before Init; the create request makes the key buffers and the inputs
    // from what it answers.
    void SetVyrFrameCtrl(CVyrFrameCtrl* pFrameCtrl) override;
    // Only inputs that exist (Init makes them enabled).
    void EnableInputSDI(int nInput, int bOn) override;
    void SetCvk(int bOn) override;
    void shvhdr_SetHdr(int bHlg, float fLevel, int bBt2020) override;
    // Keeps the reference level while the curve changes.
    void shvhdr_SetCoefficient_ABC(float a, float b, float c) override;
    void shvhdr_SetCoefficient_R(float r) override;

    // ---- the renderer's view ----
    void RunRequest(KwGLSurface* hDC, KwGLContext* hMakeRC, int nWidth, int nHeight) override;
    // 2 for the formats with a key plane (2 and 3), else 1.
    int GetPassCount() override;
    int Draw(int nPass) override;
    void PutFrame(const std::atomic<uint8_t>* pStop, int nPass) override;
    // Draws each input into its texture.
    void PrepareFrame() override;

    // The size in BGRA pixels of what a pass of the format reads back (a
    // v210 row is ((width + 47) / 48) x 128 bytes); 0 x 0 for a pass the
    // format does not have.
    static void GetReadSize(int nFormat, int nPass, int nWidth, int nHeight, int* pnWidth, int* pnHeight);
    // The linear light of a signal level under the hybrid log-gamma curve,
    // and back.
    static float HlgLinear(float fLevel, float a, float b, float c);
    static float HlgLevel(float fLinear, float a, float b, float c);

    // ---- for the library and its tests ----
    CInputSDI* GetInputSDI(int n) const { return n >= 0 && n < kInputs ? m_apInputs[n] : nullptr; }
    COutputBufferCtrl* GetHandOver() const { return m_pHandOver; }
    unsigned int GetFillBuffer(int n) const { return m_anFillBuffers[n & 3]; }
    unsigned int GetKeyBuffer(int n) const { return m_anKeyBuffers[n & 3]; }
    int32_t GetFrameNumber() const { return m_nFrameNumber; }
    float GetScalingGain() const { return m_fScalingGain; }
    float GetCoefficient(char c) const;
    int GetHlg() const { return m_bHlg; }
    int GetBt2020() const { return m_bBt2020; }
    int GetCvk() const { return m_bCvk; }
    // Passes read back as the buffer held them, their draw left out.
    int64_t GetKeptDraws() const { return m_nKeptDraws.load(); }

protected:
    // Both on the make thread inside the inner lock.
    void CreateResources(int nWidth, int nHeight);
    void FreeResources();
    // The render control's scene controls' SDI table entry n.
    static void PublishSdiTexture(CVyr3DR2_RenderCtrl* pRender, int n, unsigned int nTexture);

    unsigned int m_anFillBuffers[kRing] = {0, 0, 0, 0};
    unsigned int m_anKeyBuffers[kRing] = {0, 0, 0, 0};
    int32_t m_anFillStates[kRing] = {0, 0, 0, 0};   // 0 free, 1 read issued, 2 mapped
    int32_t m_anKeyStates[kRing] = {0, 0, 0, 0};
    int32_t m_nFrameNumber = 0;                     // output frames put
    std::atomic<int32_t> m_bCvk {0};
    CVyrFrameCtrl* m_pFrameCtrl = nullptr;          // not owned
    CInputSDI* m_apInputs[kInputs] = {};
    COutputBufferCtrl* m_pHandOver = nullptr;
    std::atomic<int32_t> m_bHlg {0};
    std::atomic<int32_t> m_bBt2020 {0};
    std::atomic<float> m_fScalingGain {0.265f};
    std::atomic<float> m_fR {0.5f};
    std::atomic<float> m_fA {0.17883277f};
    std::atomic<float> m_fB {0.28466892f};
    std::atomic<float> m_fC {0.55991073f};

    // What a pass's picture is made of when every layer is blank: the
    // same settings draw the same picture, so a buffer still holding it
    // is read back as it is (render thread).
    struct CBlankDraw {
        unsigned int nProgram = 0;
        int nFormat = 0, nPass = 0, nInterlace = 0, nTextures = 0, bCvk = 0, bHlg = 0, bBt2020 = 0;
        int w = 0, h = 0;
        bool bOrientation = false;
        float afCurve[5] = {};
        bool operator==(const CBlankDraw&) const = default;
    };
    CBlankDraw m_lastBlankDraw;
    bool m_bLastDrawBlank = false;
    std::atomic<int64_t> m_nKeptDraws {0};
};
