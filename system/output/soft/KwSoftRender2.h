#pragma once
// CKwSoftRender2: a renderer of the render library 2's interface on the
// processor, for the outputs that use that library (the output manager's
// lines) where the GL is a software rasteriser. Its scene controls are
// software scenes (KwSoftSceneCtrl2.h), its render controls compose them
// with the library's scene changes (KwSoftRenderCtrl2.h), and its output
// controls show the composition in a preview window (over its background
// and under its foreground, sampled to the window's size as the library's
// preview samples it) or copy it into a caller's buffer (capture). One
// render thread draws a frame when one falls due on the platform clock
// (frame n at start + n x 1001/60 ms), and only when something changed or
// moves; a still picture costs nothing.
//
// Not drawn here, and answered as by a renderer without them: the board
// line (a hardware output control shows nothing), movie
// players, the rendering controller's scenes and 3D scenes (marked:
// TakeNeedsLibrary). An owner that must show every caption as the library
// would moves to the library on the mark.
//
// The render lock is a semaphore of count one, as the library's: the
// render thread holds it for every frame. Its holder never calls a
// capture or a request wait. Lock order: the render lock, then a control's
// own lock, then a scene's.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"

class CKwSoftRenderCtrl2;
class CKwSoftSceneCtrl2;
class CKwSoftOutputCtrl2;
class CKwIdleStopWatch;

class CKwSoftRender2 : public CLumora3DRender2 {
public:
    explicit CKwSoftRender2(const RENDER2_INFO& info);
    ~CKwSoftRender2() override;
    CKwSoftRender2(const CKwSoftRender2&) = delete;
    CKwSoftRender2& operator=(const CKwSoftRender2&) = delete;

    // Entry points of the library's form (KwSetLumora3DRender2Library);
    // Release deletes only renderers of this class (1 for any pointer).
    static CLumora3DRender2* Create(RENDER2_INFO* pInfo);
    static int Release(CLumora3DRender2* pRender);
    // Milliseconds after the start at which frame n falls due.
    static uint64_t FrameDue(uint64_t nFrame) { return (nFrame * 1001 + 59) / 60; }

    // Start and stop the render thread; 1.
    int InitOpenGL(CLumora3DRender2* pShare) override;
    int DestroyOpenGL() override;
    CVyr3DR2_SceneCtrl* CreateSceneCtrl() override;
    void ReleaseSceneCtrl(CVyr3DR2_SceneCtrl* pCtrl) override;
    CVyr3DR2_RenderCtrl* CreateRenderCtrl() override;
    void ReleaseRenderCtrl(CVyr3DR2_RenderCtrl* pCtrl) override;
    CVyr3DR2_PreviewCtrl* CreatePreviewCtrl() override;
    CVyr3DR2_CaptureCtrl* CreateCaptureCtrl() override;
    CVyr3DR2_HWCtrl* CreateHWCtrl() override;
    void ReleaseOutputCtrl(CVyr3DR2_OutputCtrl* pCtrl) override;
    void SyncRenderLock() override { m_lockRender.acquire(); }
    void SyncRenderUnlock() override { m_lockRender.release(); }
    float ProgressTexLoad(int) override { return -1; }
    int IsTexLoading() override { return 0; }
    void ResetIDTexLoad() override {}
    int GetDispFrame_RenderMoviePlayer(int) override { return -1; }
    const CStringArray* GetPathList_RenderMoviePlayer(int) override { return nullptr; }
    void RemoveAll_RenderMoviePlayer() override {}
    CStopWatch* GetStopWatch(int n) override;
    CErrorMessenger* GetErrorRecoder() override { return nullptr; }
    void ClearStepFlags_MPlayer() override {}
    void ReleaseIdleChannels_MPlayer() override {}

    // Whether a control was given, since the last call, something this
    // renderer does not draw as the library does; the marks are cleared.
    bool TakeNeedsLibrary();
    // One frame as the render thread draws it, with the render lock held
    // by the caller; for a caller without the thread.
    void RenderFrameLocked();
    // Something a frame shows changed: the next frame due is drawn.
    void Wake();
    // Frames drawn so far (a frame with nothing new is not drawn).
    uint64_t FramesDrawn() const;

private:
    void ThreadMain();

    RENDER2_INFO m_info;
    std::binary_semaphore m_lockRender {1};
    // The controls; changed only with the render lock held.
    std::vector<std::unique_ptr<CKwSoftSceneCtrl2>> m_scenes;
    std::vector<std::unique_ptr<CKwSoftRenderCtrl2>> m_renders;
    std::vector<std::unique_ptr<CKwSoftOutputCtrl2>> m_outputs;
    std::vector<std::vector<uint32_t>> m_frames;   // each render control's last frame
    std::unique_ptr<CKwIdleStopWatch> m_stopWatches[14];
    mutable std::mutex m_cs;                       // the thread's state
    std::condition_variable m_cv;
    bool m_bStop = false, m_bWoken = true;
    uint64_t m_nDrawn = 0;
    std::thread m_thread;
};
