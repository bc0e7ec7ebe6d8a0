#pragma once
// CKwSoftRender: the software renderer behind KwCreateOutputRenderer (see
// KwSoftScene.h for the seam). Four channels, each with its own scene
// object; one named render thread steps and draws them on the platform
// clock, frame n falling due at start + n x 1001/60 ms, and hands the
// frames to a window target (a double-buffered slot and the registered
// message "KwSoftRenderFrame") and to the board buses (channels composed by
// depth, largest first, through CKwVac::SetImageBuffer).
//
// Lock order: the render lock, then a scene object's own lock. The window
// slots have a lock of their own so that a reader never waits for a frame
// being drawn.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ClockMutex.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/Render3DService.h"
#include "system/output/soft/KwSoftScene.h"
#include "system/output/soft/KwSoftShdConvert.h"

class CKwSoftRender : public CLumora3DRender {
public:
    static constexpr int kChannels = 4;
    static constexpr int kBuses = 2;
    static constexpr int kWindows = 4;

    explicit CKwSoftRender(const RenderCreateInfo* pInfo = nullptr);
    ~CKwSoftRender() override;
    CKwSoftRender(const CKwSoftRender&) = delete;
    CKwSoftRender& operator=(const CKwSoftRender&) = delete;

    // Registers the factory with KwSetSoftOutputRenderer.
    static void Register();
    // Milliseconds after the start at which frame n falls due (rounded up,
    // so that no frame is drawn early).
    static uint64_t FrameDue(uint64_t nFrame) { return (nFrame * 1001 + 59) / 60; }

    // Starts the render thread; 1.
    int Init() override;
    void SetMode_RequestDraw(int bFlag) override;
    void SetMode_RequestStep(int bFlag) override;
    int CheckMode_RequestDraw(int nChannel) override;
    int CheckMode_RequestStep(int nChannel) override;
    int Load3DScene(const char16_t* pszPath) override;
    int Load3DScene(CMemFile* pFile) override;
    int Remove3DScene(int nFlag) override;
    int Play() override;
    int Pause() override;
    int Play3DMotion(int nGroup) override;
    int Pause3DMotion(int nGroup) override;
    int Take3DMotion(int nGroup) override;
    int CheckEnd3DMotion(int nGroup) override;
    int CheckEnd3DSceneMotion(int nGroup) override;
    int CheckStillEnd3DMotion(int nGroup) override;
    int CheckLastTake(int nGroup) override;
    int CheckInfTake(int nGroup, int nFlag) override;
    void StepMotionFrame(int nSteps) override;
    int ChangeCurrentTargetChannel(int nChannel) override;
    CLumora3DCommon* Get3DCommon() override;
    CErrorMessenger* GetErrorRecoder() override;
    int DoRequestDraw(int nCount, int nMilliseconds) override;
    int DoRequestStep(int nSteps, int nMilliseconds) override;
    int ReSet3DMotionAndTake() override;
    int Switch3DScene(int bRemoveOld) override;
    int DoCapture(void* pBuffer, int nWidth, int nHeight, int nGroup, int bSceneOnly, int nColourMode) override;
    int MakeTargetChannel(int nChannel) override;
    int SetPreviewWindow(HWND hWnd, int nChannel, int nIndex) override;
    void AdjustLongrollSpeed(float fFactor) override;
    void SetMioInitCommand(const char16_t*) override {}
    int InstanceMIO2Render(int nOutputFlags) override;
    void SetCKwMio(CKwVac* pFront) override;
    int InstanceSHDRender(CTR57Simple* pLink, int bHlg, float fLevel, int nFormat) override;
    int InstanceHDRender(CTR57Simple* pLink, int bHlg, float fLevel, int nFormat) override;
    void PlayMIO2(int nOutput) override;
    int SetChannelOutput(int nChannel, int bOn) override;
    int SetChannelVisible(int nChannel, int bVisible) override;
    int ConnectChannel(int nBus, int nChannel, int nDepth) override;
    int SetAudioCtrl(void* pAudio) override;
    int MakeMesh3DScene() override { return 1; }
    int RemoveMesh3DScene() override { return 1; }
    int SwapCurrentScene(int nScene) override;
    int FinishRepeatAnimTexture(int nId) override;
    int SetLayerGroupNo(int nLayer, int nGroup) override;
    int GetLayerGroupNo(int nLayer) override;
    int DetachScene(int nGroup) override;
    int DetachAttachScene(int nScene, int a, int b, int c, int d) override;
    int DetachAttachScene2(int nScene, int a, int b, int c, int d, int e, int f) override;
    int SetCtrlTextureFrame(int nKey, int nFrame) override;
    int SetChannelTextureFrame(int nChannel, int nKey, int nFrame) override;
    // From system memory: how many pictures of the size fit in half of what
    // is available.
    int CheckGMemory(int nCount, int nWidth, int nHeight, int* pnAvailable) override;
    void StartSceneRendering() override;
    void StopSceneRendering() override;
    int WaitRendering(int nCount, int nMilliseconds) override;
    int SetBGTexture(void* pPixels, int nWidth, int nHeight, int nBits) override;
    void SetBGSwitch(int bOn) override;
    void ChangeBGColor(float r, float g, float b, float a) override;
    void SetViewport(int x, int y, int nWidth, int nHeight) override;
    void SetFixedSpeed(int bOn) override;
    // Kept only: every frame this renderer draws is whole.
    void SetRenderValue1(int nValue) override;
    void SetFrameInterval(int nFrames) override;
    void SetRenderValue3(int nValue) override;

    // The newest frame of window slot nIndex into pDst (made at the frame's
    // size); 0 when the slot has none yet.
    int GetWindowFrame(int nIndex, CKWFrameBuffer* pDst);
    // The registered message a window target receives per frame: wParam the
    // slot, lParam the channel.
    static UINT FrameMessage();
    // One render tick as the thread runs it; for a caller without the thread.
    void RenderTick();
    // Benchmarks: the real time each tick of the render thread took, in
    // milliseconds, on the render thread; null ends it.
    static void SetTickTimeHook(void (*pfnHook)(double dMilliseconds));

private:
    struct CChannel {
        bool bInUse = false, bOutput = false, bVisible = true, bRender = true, bSceneRendering = true;
        bool bRequestDraw = false, bRequestStep = false;
        int nBus = -1, nDepth = 0;
        int nRequestedSteps = 0, nRequestedDraws = 0;
        uint64_t nFramesDone = 0, nStepsDone = 0;
        int nWidth = 1920, nHeight = 1080;
        uint32_t dwUnderlay = 0;
        CKWFrameBuffer bgTexture;
        bool bBgSwitch = false;
        bool bFrameValid = false;
        CKWFrameBuffer frame;
        int nFrameWidth = 0, nFrameHeight = 0;   // the size last drawn at
        bool bOwnFrameStale = false;      // changed while no window took the frame
        std::vector<std::pair<int, int>> covered;   // where each row of the frame holds pixels
        std::unique_ptr<CKwSoftScene> pScene = std::make_unique<CKwSoftScene>();
    };
    struct CWindow {
        HWND hWnd = nullptr;
        int nChannel = -1;
        CKWFrameBuffer frameSlots[2];  // not "slots": Qt widgets include this header
        int nNewest = -1;
        // FrameMessage(), asked when the window is set: registering the name
        // opens and reads the session's name list, too much for every frame.
        UINT nMessage = 0;
    };

    CChannel& Cur() { return m_channels[size_t(m_nCurrent)]; }
    // pStale: parts of rows that still hold an earlier frame's pixels
    // (null: none), emptied where the drawing cleared or overwrote them;
    // the caller clears what is left once the frame's channels are drawn.
    // covered: where each row may hold pixels, grown by what is drawn.
    void Draw(CChannel& ch, uint32_t* pDst, int nWidth, int nHeight, int nGroup, bool bSceneOnly,
              std::vector<std::pair<int, int>>* pStale, std::vector<std::pair<int, int>>& covered,
              int nParity = -1);
    void TickLocked();
    // Queues a finished bus frame for the hand-over after the tick.
    void HandBusFrame(int nBus);
    // With the render lock held in lock, which it lets go meanwhile.
    template <class TLock>
    void HandOverUnlocked(TLock& lock);
    void RenderChannelFrame(CChannel& ch);
    void ThreadMain();
    int Status(int nChannel);

    // The render lock, held while the board takes a frame: its waits are
    // on the platform clock.
    CKwClockMutex m_cs;
    std::condition_variable_any m_cv;     // frames and steps done, the thread's end
    // The render thread's own wait for its next tick, told only of the
    // stop: on the one the callers wait on, every frame done and every
    // step would wake it before its time.
    std::condition_variable_any m_cvTick;
    CChannel m_channels[kChannels];
    int m_nCurrent = 0;
    float m_fLongroll = 1.0f;
    bool m_bFixedSpeed = false;
    std::array<int, 3> m_renderValues {0, 1, 0};   // the three settings in their order
    CKwVac* m_pFront = nullptr;
    bool m_bBusOn[kBuses] = {};
    bool m_bBusMade[kBuses] = {};
    CTR57Simple* m_pLink = nullptr;       // the SHD/HD output's link, bus 0
    int m_bHlg = 0, m_nFormat = 0;
    float m_fLevel = 0;
    float m_fGain = 0;                    // the HLG scaling gain of the level
    uint64_t m_nBusDrawn[kBuses] = {};    // pictures drawn into each bus frame
    CKwShdConverter m_shd;                // the SHD output's frames; render thread only
    uint64_t m_nShdConverted = ~uint64_t(0);   // the bus 0 picture m_shd holds
    // The link whose last frame the board wrote through the converter's
    // writer; render thread only.
    CTR57Simple* m_pShdInPlaceLink = nullptr;
    CKWFrameBuffer m_busFrame[kBuses];
    std::vector<std::pair<int, int>> m_busCovered[kBuses];   // where each bus frame's rows hold pixels
    std::vector<int> m_busChannels[kBuses];
    int m_nField[kBuses] = {};            // the field the next picture draws
    bool m_bFieldDirty[kBuses][2] = {};
    bool m_bBusProgressive[kBuses] = {};  // one whole frame a tick, not one field
    struct CHandOver {
        int nBus;
        CKwVac* pFront;
        CTR57Simple* pLink;
        uint64_t nDrawn;                  // the bus's picture count
        int nFormat;                      // the SHD output's settings
        bool bHlg;
        float fGain;
    };
    std::vector<CHandOver> m_handOvers;   // the tick's finished bus frames
    std::mutex m_csWindows;
    CWindow m_windows[kWindows];          // guarded by m_csWindows
    bool m_bStop = false;
    bool m_bEnded = false;                // the render thread left its loop
    std::thread m_thread;                 // last: joined first
};
