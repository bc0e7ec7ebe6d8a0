#pragma once
// The 3D render library 2: the renderer that draws 3D scenes for on-air
// output, as its callers see it. CreateLumora3DRender2 makes one renderer
// from a parameter record; the caller fills it with scene controls, render
// controls and output controls, starts its render and make threads with
// InitOpenGL, and tears it down in the reverse order.
//
// Entry points installed with KwSetLumora3DRender2Library (tests' own
// renderers) are answered instead of the library's renderer.
//
// The render lock is a semaphore of count one, not re-entrant: the render
// thread holds it for every frame, and the renderer takes it inside every
// create and release of a control.

#include <cstddef>
#include <cstdint>

#include "platform/CString.h"
#include "scene3d/Lumora3DRender2/StopWatch.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl.h"

class CErrorMessenger;
class CErrorRecoder;
class CMPlayerEngene;

// The parameter record of one renderer; the renderer copies it whole. The
// layout is shared with the library's other callers.
struct RENDER2_INFO {
    HWND hMainWnd;                    // carries the renderer's GL contexts
    int32_t width;                    // 1920, or 3840 for 4K
    int32_t height;                   // 1080, or 2160
    int32_t antiAliasing;             // 0, 2, 3, 4, 6, 8, 9 or 16
    HWND hQglWnd;                     // the rendering controller's window, or null
    int32_t texLoadThreadNum;         // loader threads of each movie player
    int32_t texLoadStandbyThreadNum;  // of a standing-by player; below 1 as texLoadThreadNum
    int64_t texLoadBufferSize;        // bytes of each movie player
};
static_assert(sizeof(void*) == 8, "the record's window slots are 64-bit");
static_assert(offsetof(RENDER2_INFO, hMainWnd) == 0);
static_assert(offsetof(RENDER2_INFO, width) == 8);
static_assert(offsetof(RENDER2_INFO, height) == 12);
static_assert(offsetof(RENDER2_INFO, antiAliasing) == 16);
static_assert(offsetof(RENDER2_INFO, hQglWnd) == 24);
static_assert(offsetof(RENDER2_INFO, texLoadThreadNum) == 32);
static_assert(offsetof(RENDER2_INFO, texLoadStandbyThreadNum) == 36);
static_assert(offsetof(RENDER2_INFO, texLoadBufferSize) == 40);
static_assert(sizeof(RENDER2_INFO) == 48);

class CLumora3DRender2 {
public:
    // The share partner is kept only when it is a renderer of this
    // library. Both answer 1.
    virtual int InitOpenGL(CLumora3DRender2* pShare) = 0;
    virtual int DestroyOpenGL() = 0;
    // Null when all 16 scene places are taken.
    virtual CVyr3DR2_SceneCtrl* CreateSceneCtrl() = 0;
    // Deletes the control; a pointer the renderer does not hold is ignored.
    virtual void ReleaseSceneCtrl(CVyr3DR2_SceneCtrl* pCtrl) = 0;
    // Null when all 4 render places are taken.
    virtual CVyr3DR2_RenderCtrl* CreateRenderCtrl() = 0;
    virtual void ReleaseRenderCtrl(CVyr3DR2_RenderCtrl* pCtrl) = 0;
    // The three kinds share 12 output places; null when all are taken.
    virtual CVyr3DR2_PreviewCtrl* CreatePreviewCtrl() = 0;
    virtual CVyr3DR2_CaptureCtrl* CreateCaptureCtrl() = 0;
    virtual CVyr3DR2_HWCtrl* CreateHWCtrl() = 0;
    virtual void ReleaseOutputCtrl(CVyr3DR2_OutputCtrl* pCtrl) = 0;
    // Waits without a time limit.
    virtual void SyncRenderLock() = 0;
    virtual void SyncRenderUnlock() = 0;
    // The loaded share of the movie player's frames, 0 to 1; -1 when no
    // player has the id or the players do not exist.
    virtual float ProgressTexLoad(int nId) = 0;
    virtual int IsTexLoading() = 0;
    // Marks every player's id as old.
    virtual void ResetIDTexLoad() = 0;
    // -1 when no player has the id.
    virtual int GetDispFrame_RenderMoviePlayer(int nId) = 0;
    // The player's file list, owned by the renderer; null when no player
    // has the id.
    virtual const CStringArray* GetPathList_RenderMoviePlayer(int nId) = 0;
    virtual void RemoveAll_RenderMoviePlayer() = 0;
    // Stopwatch n of 14; n is not checked.
    virtual CStopWatch* GetStopWatch(int n) = 0;
    virtual CErrorMessenger* GetErrorRecoder() = 0;

protected:
    // Only ReleaseLumora3DRender2 deletes a renderer.
    virtual ~CLumora3DRender2() = default;

public:
    virtual void ClearStepFlags_MPlayer() = 0;
    virtual void ReleaseIdleChannels_MPlayer() = 0;
};

// The stopwatches' titles, in index order.
inline constexpr const char16_t* kRender2StopWatchTitles[14] = {
    u"render loop",    u"render step",  u"render scene",  u"render docapture", u"render render",
    u"render output all", u"render after", u"render befor", u"render mplayer",  u"render preview",
    u"render hwoutput", u"make loop",   u"render HWDraw", u"render HWPutFrame",
};

extern "C" {
// One renderer over a copy of the record; null when none can be made.
CLumora3DRender2* CreateLumora3DRender2(RENDER2_INFO* pInfo);
// Deletes a renderer of this library; anything else, null included, is
// ignored. 1.
int ReleaseLumora3DRender2(CLumora3DRender2* pRender);
// One movie-player engine reporting into pRecoder (not owned). The
// record's first pointer is the owner's context, kept unused; pRecord may
// be null. Null when the engine cannot be made.
CMPlayerEngene* mplCreateMPlayerEngene(void* const* pRecord, CErrorRecoder* pRecoder);
// Deletes an engine made by mplCreateMPlayerEngene (null is ignored). 1.
int mplReleaseMPlayerEngene(CMPlayerEngene* pEngine);
}

using PFN_CreateLumora3DRender2 = CLumora3DRender2* (*)(RENDER2_INFO* pInfo);
using PFN_ReleaseLumora3DRender2 = int (*)(CLumora3DRender2* pRender);
// Replaces the two entry points (null, null restores the library's own).
void KwSetLumora3DRender2Library(PFN_CreateLumora3DRender2 pfnCreate, PFN_ReleaseLumora3DRender2 pfnRelease);
// The library's own entry points, whatever replaces them: for a
// replacement that makes some renderers itself and leaves the rest to the
// library.
CLumora3DRender2* KwCreateOwnLumora3DRender2(RENDER2_INFO* pInfo);
int KwReleaseOwnLumora3DRender2(CLumora3DRender2* pRender);
