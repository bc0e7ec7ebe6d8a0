#pragma once
// The scene control's texture-streaming worker: on request, a thread of
// its own lets the streamed textures of the rendered root settle (up to
// 16 stream steps without waiting), so the render thread never waits for
// a texture file. The root it streams is set by the render thread and
// cleared by whoever is about to free that root, each under the worker's
// lock, which the worker holds for a whole run.

#include <atomic>
#include <cstdint>

#include "scene3d/Lumora3DRender2/Semaphore_.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/kit/Buffering.h"

class CVyr3DScene;

class CVyr3DR2_SceneCtrl_Entry::CTextureStreaming : public CBuffering {
public:
    enum { kTries = 16 };

    CTextureStreaming();
    ~CTextureStreaming() override;

    // Nothing without a root or while a run is still busy.
    void Request() override;
    int func() override;

    // Under Lock: the root to stream (not owned), null for none.
    CVyr3DScene* GetRoot() const { return m_pRoot.load(); }
    void SetRoot(CVyr3DScene* pRoot) { m_pRoot = pRoot; }
    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }
    bool IsStreamingBusy() const { return m_bStreamingBusy.load() != 0; }
    // Stream steps of the runs so far (tests).
    int GetSteps() const { return m_nSteps.load(); }

private:
    std::atomic<CVyr3DScene*> m_pRoot {nullptr};
    CSemaphore_ m_lock;
    std::atomic<uint8_t> m_bStreamingBusy {0};
    std::atomic<int> m_nSteps {0};
};
