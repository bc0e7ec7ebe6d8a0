#pragma once
// The server core: the scenes, the output-channel bindings, the GDI pages
// and memory renderers, and the one rendering thread that executes the
// queued commands and renders every frame through the rendering
// controller. Caller threads never render; they queue records, set the
// flags the loop reads at its next pass, and wait on its events.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "scene3d/yqSystem16_64/YqParams.h"
#include "scene3d/yqSystem16_64/YqRenderPort.h"

class IyqSvrOwner;
class CyqCommandQueue;
class CGdiFdPage;
class CKwEvent;

struct YQ_BINDING {
    CqglScene* pScene;
    int32_t nSceneIndex; // -1 when empty
    int32_t nTableFlag;  // 0 scene table, 1 local table
    int32_t nClearBefore;
};
static_assert(sizeof(YQ_BINDING) == 24);

struct YQ_OUTPUT_CHANNEL {
    YQ_BINDING bindings[256];
    int32_t nCount;
    int32_t nClearMode;
    uint8_t clearColour[4]; // red, green, blue, alpha
};

struct YQ_CHANNEL_CALLBACKS {
    void (*pfnBefore)(int nChannelIndex);
    void (*pfnAfter)(int nChannelIndex);
};

struct YQ_MEMORY_RENDERER {
    QGL_RENDER_TARGET* hTarget;
    YQ_MR_PARAMS params;
    int32_t nFirstFrame;
    int32_t nLastFrame;
    int32_t nInterval;
};

class CyqSvrCore {
public:
    static constexpr int kChannels = 32;
    static constexpr int kBindings = 256;
    static constexpr int kScenes = 256;
    static constexpr int kMemoryRenderers = 256;
    static constexpr int kPageSide = 1024;

    CyqSvrCore(IyqSvrOwner* pOwner, CyqCommandQueue* pQueue);
    ~CyqSvrCore();
    CyqSvrCore(const CyqSvrCore&) = delete;
    CyqSvrCore& operator=(const CyqSvrCore&) = delete;

    // Starts the rendering thread and waits up to 30 s for its subsystem;
    // 1, or 0 after the time-out (the thread keeps running).
    int StartThread();
    // Sets the stop flag and waits up to 30 s for the thread; always 1.
    int StopThread();

    // ---- the fields, in their order
    IyqSvrOwner* m_pOwner;
    CyqRenderPort m_render;
    std::atomic<int32_t> m_bPaused {1};
    CGdiFdPage* m_pPages[2] = {};
    int32_t m_nActivePage = 0;
    uint8_t* m_pTransfer = nullptr; // 1024 x 1024 x 4
    YQ_OUTPUT_CHANNEL m_channels[kChannels];
    int32_t m_nCurrentChannel = 0;
    struct {
        YQ_BINDING bindings[kBindings];
        int32_t nCount;
        int32_t nClearMode;
        uint8_t clearColour[4];
    } m_saved[kChannels];
    YQ_CHANNEL_CALLBACKS m_callbacks[kChannels] = {};
    CqglScene* m_pCurrentScene = nullptr;
    CqglScene* m_scenes[kScenes] = {};
    char m_sceneNames[kScenes][256] = {};
    CqglScene* m_localScenes[kScenes] = {};
    char m_localSceneNames[kScenes][256] = {};
    std::unique_ptr<CKwEvent> m_pThreadExit;
    std::unique_ptr<CKwEvent> m_pInitDone;
    std::unique_ptr<CKwEvent> m_pFrameDone;
    std::unique_ptr<CKwEvent> m_pCommandDone;
    std::thread m_thread;
    int32_t m_nThreadId = 0;
    std::atomic<int32_t> m_bStop {0};
    int32_t m_nResult = 1;
    // The image-strip animations are stepped through this hook while it is
    // set (their table belongs to the server object).
    void (*m_pfnStepAnimations)(void* pContext, int nFrame) = nullptr;
    void* m_pAnimationContext = nullptr;
    std::unique_ptr<CKwEvent> m_pAnimationEvent;
    int32_t m_nFrame = 0;
    std::atomic<CKwEvent*> m_pFrameStartEvent {nullptr};
    std::atomic<CKwEvent*> m_pFrameEndEvent {nullptr};
    std::atomic<int (*)(int)> m_pfnFrameCallback {nullptr};
    int32_t m_nChannelBag = 0;
    std::atomic<int32_t> m_bNextRequest {0};
    YQ_MR_PARAMS m_mrParams = {};
    QGL_RENDER_TARGET* m_hLastMemoryRenderer = nullptr;
    YQ_MEMORY_RENDERER* m_memoryRenderers[kMemoryRenderers] = {};
    YQ_MEMORY_RENDERER* m_pActiveMR = nullptr;
    int32_t m_nCaptureFrame = 0;
    std::atomic<int32_t> m_nCaptureIndex {0};
    int32_t m_bMRRunning = 0;
    int32_t m_nSkip = 0;
    std::atomic<int64_t> m_nRenderedFrames {0};

    // Makes the rendering controller (qglGetRender); the core gives it back
    // with qglDeleteRender. Tests put a recording controller here.
    CqglVirtualRender* (*m_pfnCreateRender)() = nullptr;

    // ---- the rendering thread's steps (public for the tests, which run
    // them on their own thread with the controller current there)
    void InitializeSubsystem();
    // One pass of the frame loop, steps 1 to 14.
    void LoopOnce();
    // Runs queued records until the queue is empty or one ends the batch.
    void ExecuteCommands();
    // Executes one taken record; true when it ends the batch.
    bool ExecuteRecord(const uint8_t* pRecord);
    void RenderChannel(int nChannel, int nBag, int nFrame, bool bCallbacks);
    void ReleaseAtExit();

    // The scene a table flag and index select (null outside 0..255).
    CqglScene* SceneAt(int nTableFlag, int nIndex) const;

private:
    void Run();
    void CheckPoint(const char* pszStep);
    void CaptureMemoryRenderer();

    // Commands (YqExecutor.cpp).
    bool LoadIntoSceneTable(const char* pszPath, const char** ppszName);
    bool LoadIntoLocalTable(const char* pszPath, std::string* pFullPath);
    bool SceneOption(const char* pszOption);
    void DeleteSceneEntry(int nIndex, int nTableFlag);
    void ResetScenes();
    void BindScene(const uint8_t* p, bool bAdd);
    void Trigger3Ex(const uint8_t* p);
    void LoadImageAndTransfer(const uint8_t* p);
    void CheckImagePath(const uint8_t* p);
    void GdiCommand(uint16_t nCode, const uint8_t* p);
    void MemoryRendererCommand(uint16_t nCode, const uint8_t* p);
    void ClipCommand(uint16_t nCode, const uint8_t* p);
    void SetLastCommand(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    CyqCommandQueue* m_pQueue;
};
