#pragma once
// CKwVideoLayerWnd: the layer object of the outputs the 3D renderer draws
// (the window, file and DVI outputs and the board with 3D rendering). Each
// plane is a scene of the output's renderer, plane 1 scene 12 and plane 2
// scene 13; attaching a plane's scene to what the renderer draws gives the
// plane's 3D assignment. A still is a plain image object, an in or out
// effect one or two 2D-effect image objects, a DVE move a 3D DVE image, a
// movie an image with a movie texture, a roll a long-roll image, a zoom
// zoom objects and a 3D scene file a preloaded scene (layer n's in stored
// scene 20 + n). The renderer plays the motion; the layer waits until the
// renderer reports it ended and reads the rendered result back into the
// plane's working picture as a still.
//
// Every sequence of renderer calls runs inside the output interfaces'
// process-wide 3D render lock (a scoped guard, so that every way out
// releases it); frame waits and idle polls run outside it. In file output
// the waits between steps count the output file's frames, not clock time.

#include <cstdint>

#include "system/playout/KwVideoLayer.h"

class CKwOutputInterfaceWnd;

class CKwVideoLayerWnd : public CKwVideoLayer {
public:
    CKwVideoLayerWnd() = default;

    int PrepareLayers() override;
    int ClearLayers() override;
    void BeginPlay(int bFirstTake) override;
    void EndPlay() override;
    int WaitStep(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake) override;
    int MakeStandbyMovieImage(const char16_t* pszPath, CKWFrameBuffer* pImage) override;
    int KeyCompInEffectBlane(const VYR_LAYER_STEP_INFO* pStep, int nPlane, int32_t* pnStatus,
                             int32_t* pnTake) override;
    int KeyCompInEffect(const VYR_LAYER_STEP_INFO* pStep, int nPlane, int32_t* pnStatus, int32_t* pnTake) override;
    int StepEffect(const VYR_LAYER_STEP_INFO* pStep, int32_t* pnStatus, int32_t* pnTake, int bEnd1, int bEnd2,
                   int nAction1, int nAction2, CPT_CG_LAYER__LAYER_INFO* pInfo1, CPT_CG_LAYER__LAYER_INFO* pInfo2,
                   DATA_LAYER_INFO* pData1, DATA_LAYER_INFO* pData2) override;
    int EndAllPlanes(int nMode, int nPlanes, int32_t* pnStatus, int32_t* pnTake) override;
    int EndPlane(int nPlane, int bStop, int bOut, int32_t* pnStatus, int32_t* pnTake) override;
    int IsAllIdle() override;
    int IsPlaneIdle(int nPlane) override;
    int64_t WaitFrame() override;
    int OnStartDelayEnd() override;

    int GetSceneLive() const { return m_bSceneLive; }
    int GetFramePending() const { return m_bFramePending; }
    int GetPlaneEffect(int nPlane) const { return m_nPlaneEffect[nPlane & 1]; }
    int Get3DAssign(int nPlane) const { return m_n3DAssign[nPlane & 1]; }
    int64_t GetTakeFrame() const { return m_llTakeFrame; }

protected:
    // 1 while plane scenes with motion are attached and the renderer runs
    // freely; 0 while it shows stills (and, outside file output, draws on
    // request).
    int32_t m_bSceneLive = 0;
    // 1 when a renderer frame must pass before a plane may be tested idle.
    int32_t m_bFramePending = 1;
    int64_t m_llTakeFrame = 0;          // output-file frame at the last take
    int64_t m_llWaitStart = 0;          // output-file frame when the current wait began

private:
    class CActions;

    // ---- The output and its file mode ----
    CKwOutputInterfaceWnd* WndOutput() const;
    bool HasRender() const;
    int IsFileMode() const;
    // The flag every image-object call takes: textures are skipped while
    // the file output only counts its frames.
    int FileFlag() const;
    int64_t FileFrame() const;
    // Request-step then request-draw on; off in the reverse order. Nothing
    // in file output.
    void RequestModesOn();
    void RequestModesOff();
    static int SceneOf(int nPlane) { return 12 + (nPlane & 1); }
    // The rendered picture of the plane into its working picture, cleared
    // when it has no 3D assignment or nothing could be read.
    void ReadBack(int nPlane);
    void EmptyBuildCopy(int nScene);
    void StopWave();
    int FrameError(int64_t nError);

    // ---- Building and attaching the plane scenes (each locked) ----
    void AttachPlaneScene(int nPlane);
    void PutPlaneImage(int nPlane);
    // The plane's built scene attached in place of its old attachment;
    // a still leaves the renderer drawing on request.
    void AttachScene(int nPlane, int bStill);
    void RebuildPlaneScenes(int bPut1, int bPut2);
    void RebuildPlaneScenesFromImages();
    void PutPlainImages(int bPut1, int bPut2);
    void AttachBothFromBuildArea();
    void MergePlanes(int nKeep);
    void AddBackgroundObject(int nPlane);

    // ---- The window actions: a plane effect, or -1 when it stays ----
    int PlayIn(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach);
    int PlayAction(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach);
    int PlayOut(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach);
    // Group 0 places the items' objects (1 placed, else 0); a later group
    // waits for the take and passes it to the plane's motion (0, or the
    // wait's result).
    int PlayNextItems(int nPlane, CKWFrameBuffer* pImage, int nCount, VYR_SLIDE_INFO* pItems, int nGroup,
                      int bAttach);
    int SetItemObjects(int nPlane, CKWFrameBuffer* pImage, int nCount, VYR_SLIDE_INFO* pItems);
    // One or two 2D-effect objects in the plane's scene (the second, when
    // given, is the old picture leaving), then attached when asked.
    struct CEffectObject {
        CKWFrameBuffer* pImage;
        int nEffect, nDirection;
        float fLength;
        int nDelay;
    };
    void Place2DEffects(int nPlane, const CEffectObject& first, const CEffectObject* pSecond, int bAttach);
    void PlaceDve(int nPlane, CKWFrameBuffer* pImage, int bIn, int nDirection, int nSpeed, int bAttach);
    // The picture as the plane's still; nothing copied for a null picture,
    // which clears it.
    int CutIn(int nPlane, CKWFrameBuffer* pImage, int bAttach);
    int CutOut(int nPlane, int bAttach);
    int PlayScene(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, uint32_t nLayer, int bAttach);
    int PlayMovie(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach);
    int PlayAnimations(int nPlane, CPT_CG_LAYER__LAYER_INFO& e, int bAttach);
    // Until the motion of nGroup (-1 all) reports 3: 0, the pause check's
    // result, or 1 after a failed frame.
    int WaitMotionEnd(int nGroup, int32_t* pnStatus, int32_t* pnTake, int& nPauseResult);
    int StepIndexOf(const VYR_LAYER_STEP_INFO* pStep) const;

    // ---- The timers of the layers' scenes ----
    // The plane's built scene was attached: a still, or a scene without
    // PlayScene's layer, stops the timers the plane showed; the scene
    // PlayScene placed starts its layer's.
    void PlaneShown(int nPlane, int bStill);
    // Whether the plane's scene stays on air at a stop, for its timers.
    bool TimersStayLive(int nPlane) const;
    void StopSceneTimers();

    int32_t* m_pnStatus = nullptr;      // the running play's, for the window actions
    int32_t* m_pnTake = nullptr;
    int32_t m_nStartValue[2] = {-1, -1};
    uint32_t m_nTimersToShow[2] = {0, 0};  // the layer whose scene PlayScene put in the plane's build scene
    uint32_t m_nTimersShown[2] = {0, 0};   // the layer whose timers count on the plane
};
