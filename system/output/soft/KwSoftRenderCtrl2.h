#pragma once
// CKwSoftRenderCtrl2: the render library 2's render control on the
// processor, for a software path of the outputs that use that library.
// It composes up to two scene controls, place 0 over place 1, and runs
// the scene change of each place as the library's control does: the same
// countdown (one step a drawn frame, or, for a source stepping in real
// time, the 16 ms steps of the platform clock since the change was
// armed), the same end (CheckEndSceneChange, which the caption code polls
// to end its effect) and the same pictures (KwSoftSceneChange.h). The
// scene-change settings belong to the place that holds the scene.
//
// A place draws only a scene control that is a software picture source;
// anything else empties it, as the library's control does with controls
// not its own. A change of a kind the software path does not draw as GL
// does is shown as nothing and marked (TakeNeedsLibrary): an owner that
// must show every caption as the library would moves to the library.
//
// One lock of the control's own guards the places and the changes;
// DrawFrame holds it while it draws, and takes each source's own lock
// inside it: nothing calls into this control while holding a source's.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl.h"

// What the software render control asks of a scene control it composes.
class IKwSoftPictureSource {
public:
    // The displayed scene's picture at the frame's size, 32-bit pixels,
    // rows top line first; false when the control shows nothing.
    virtual bool DrawSourcePicture(uint32_t* pDst, int nWidth, int nHeight) = 0;
    // Whether the scene steps in real time (SetFixedSpeed).
    virtual bool IsRealTimeStepping() const = 0;

protected:
    ~IKwSoftPictureSource() = default;
};

class CKwSoftRenderCtrl2 : public CVyr3DR2_RenderCtrl {
public:
    // The frame's size in pixels; the picture space (1920 x 1080 units)
    // is mapped onto it.
    CKwSoftRenderCtrl2(int nWidth, int nHeight);
    ~CKwSoftRenderCtrl2() override = default;
    CKwSoftRenderCtrl2(const CKwSoftRenderCtrl2&) = delete;
    CKwSoftRenderCtrl2& operator=(const CKwSoftRenderCtrl2&) = delete;

    int Init() override { return 1; }
    int Release() override { return 1; }
    int AttachScene(CVyr3DR2_SceneCtrl* pScene, int nPlace) override;
    int DetachScene(CVyr3DR2_SceneCtrl* pScene) override;
    void SwapPriority() override;
    void SetViewport(int32_t nWidth, int32_t nHeight) override;
    int SetString(int, const char16_t*, float, float, float, int) override { return 0; }
    int DsipSwitch(int bOn) override;
    void WaitRendering(int, uint32_t) override {}
    void SetSceneChangeFrame(CVyr3DR2_SceneCtrl* pScene, int nFrames) override;
    void SetSceneChangeEffect_Type(CVyr3DR2_SceneCtrl* pScene, int32_t nType) override;
    void SetSceneChangeEffect_Direction(CVyr3DR2_SceneCtrl* pScene, int32_t nDirection) override;
    // Plug-in changes (type 11) are the library's: marked when they start.
    void SetSceneChangePlugin(CVyr3DR2_SceneCtrl*, const char16_t*, const char16_t*) override {}
    void SetSceneChangeDelay(CVyr3DR2_SceneCtrl* pScene, int nFrames) override;
    void SetSceneChangeSoftWipeWidth(CVyr3DR2_SceneCtrl*, float) override {}
    // The DVE changes are the library's; the matrices are not kept.
    void Set3DDVEMatriArray(CVyr3DR2_SceneCtrl*, float*, int) override {}
    int StartSceneChange(CVyr3DR2_SceneCtrl* pScene) override;
    void ResetSceneChange(CVyr3DR2_SceneCtrl* pScene) override;
    int CheckEndSceneChange(CVyr3DR2_SceneCtrl* pScene) override;

    // One frame of the composition into pFrame (the frame's size, rows top
    // line first), counting the changes down as the library's drawn frame
    // does.
    void DrawFrame(uint32_t* pFrame);
    // Whether a change was started, since the last call, that this path
    // does not draw as the library does; the mark is cleared by the call.
    bool TakeNeedsLibrary();
    // Whether a change counts down; and a count of the calls that change
    // what a frame shows, for a renderer that draws only what changed.
    bool IsChanging();
    uint64_t Revision() const { return m_nRevision.load(); }

private:
    struct CChange {
        int nType = 0, nDirection = 0, nFrames = 0, nDelay = 0;
        int nCountdown = -1;
        // The clock's count when the change was armed, the last step's
        // and the milliseconds carried, for real-time stepping.
        int64_t nSteppedAt = 0;
        int nRemainder = 0;
    };
    struct CPlace {
        CVyr3DR2_SceneCtrl* pScene = nullptr;
        IKwSoftPictureSource* pSource = nullptr;
        CChange change;
    };

    int PlaceOf(const CVyr3DR2_SceneCtrl* pScene) const;
    // The countdown value this frame shows, counted down for the next.
    int CountDown(CPlace& place);

    std::mutex m_cs;
    int m_nWidth, m_nHeight;
    bool m_bDisp = true;
    bool m_bNeedsLibrary = false;
    CPlace m_places[2];
    std::vector<uint32_t> m_picture;   // a source's picture; DrawFrame's own
    std::atomic<uint64_t> m_nRevision {0};
};
