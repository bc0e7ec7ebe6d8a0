#pragma once
// The scene side of the cut-out dialog behind ICroppingScene: the render
// library 2's renderer with one scene, render and preview control, whose
// scene interface the dialog edits and whose preview shows in the
// dialog's preview window (or, for the tests, a scene interface and scene
// control given). Frames of the dialog become fields here (frame x 2).
// GUI thread only.

#include <cstdint>
#include <memory>

#include "platform/CString.h"
#include "windows3d/CptDrawCtrl/CroppingScene.h"

class CCroppingEdit;
class QTimer;
class CKwRenderView;
class CLumora3DCommon;
class CLumora3DRender2;
class CVyr3DR2_PreviewCtrl;
class CVyr3DR2_RenderCtrl;
class CVyr3DR2_SceneCtrl;
struct VYR_EX3D_INFO;

// The root's start wait in fields and its time scale for a preview with
// takes: the speed mode squeezes the start wait and the motion into the
// playback frames. A playback time no longer than the squeezed wait keeps
// the scale 1 rather than dividing by zero or going negative.
struct CroppingTiming {
    int32_t nOffsetFields = 0;
    float fScale = 1.0f;
};
CroppingTiming CroppingTimingOf(const CCroppingEdit& edit);

// The local copy's path of a material path stored in a scene file, under
// the temporary folder: leading backslashes and every ":" dropped. Empty
// (refused) when the stored path has a ".." component or the result would
// not lie under the folder.
CString CroppingLocalMaterialPath(const CString& strFolder, const CString& strMaterial);

// Equal timing (total, start wait, extra frames, smooth flag) and, in every
// slot, equal used flags and, for used slots, equal frame, position, size
// and angle; stop and skip flags and tags are not compared.
bool IsSameCropping(const VYR_EX3D_INFO& a, const VYR_EX3D_INFO& b);

class CCroppingScene3D : public ICroppingScene {
public:
    // The scene interface and scene control to use; without them,
    // CreateRenderer makes the renderer (and, when no renderer can be
    // made, a scene interface of its own without a preview).
    CCroppingScene3D(CLumora3DCommon* pCommon = nullptr, CVyr3DR2_SceneCtrl* pSceneCtrl = nullptr);
    ~CCroppingScene3D() override;
    CCroppingScene3D(const CCroppingScene3D&) = delete;
    CCroppingScene3D& operator=(const CCroppingScene3D&) = delete;

    CLumora3DCommon* Common() const { return m_pCommon; }
    // The renderer CreateRenderer made (null before, after the release, or
    // with the objects given) and the view the preview presents into.
    CLumora3DRender2* Renderer() const { return m_pRender; }
    CKwRenderView* PreviewView() const;

    void CreateRenderer(CCroppingSettingDialog& dlg) override;
    void ReleaseRenderer(CCroppingSettingDialog& dlg) override;
    int LoadScene(CCroppingSettingDialog& dlg) override;
    uint32_t FindTarget(const CString& strName) override;
    void RebuildMotion(CCroppingSettingDialog& dlg, bool bTakes) override;
    bool Capture(uint32_t* pPixels, int nWidth, int nHeight, int nField, uint32_t nBackground) override;
    CString MaterialText(int32_t nFrame) override;
    void OnPreview(CCroppingSettingDialog& dlg) override;
    void OnTake(CCroppingSettingDialog& dlg) override;
    void StopPreview(CCroppingSettingDialog& dlg) override;
    void OnPrerenderMode(CCroppingSettingDialog& dlg, bool bOn) override;
    bool SaveToFiles(CCroppingSettingDialog& dlg) override;

    // The motion keys, take points and timing of the edit model for the
    // target (0: none keyed, only takes and timing).
    void BuildMotion(const CCroppingEdit& edit, uint32_t nTarget, bool bTakes);
    // One step of the running preview (timer 200 every 33 ms): the
    // current frame follows the scene, and the end of the motion stops it.
    void OnPreviewTimer(CCroppingSettingDialog& dlg);
    // The material of a pre-rendered scene copied under the temporary
    // folder and the scene retargeted to the copy; true when nothing was
    // to do or it was done.
    bool PrepareLocalMaterial(CCroppingSettingDialog& dlg);
    // The still images beside the record: "<base>.TGA" 720 x 486, the full
    // size with the format's suffix (none for code 0 or another), "<base>.PNG"
    // 960 x 540, and over opaque black "<base>.BMP" 128 x 96 and
    // "<base>.JPG" 720 x 486; the draw file's time touched.
    void SaveStills(CCroppingSettingDialog& dlg);

private:
    // Every renderer object made here released, in the library's order.
    void ReleaseOwned();

    CLumora3DCommon* m_pCommon = nullptr;
    CVyr3DR2_SceneCtrl* m_pSceneCtrl = nullptr;
    bool m_bOwnCommon = false;
    CLumora3DRender2* m_pRender = nullptr;
    CVyr3DR2_RenderCtrl* m_pRenderCtrl = nullptr;
    CVyr3DR2_PreviewCtrl* m_pPreviewCtrl = nullptr;
    struct CView;
    std::unique_ptr<CView> m_pView;   // the preview's view inside 7008
    // The preview's window shown in place of the area view, or the area.
    void ShowPreviewWindow(CCroppingSettingDialog& dlg, bool bPreview);
    void Refresh(CCroppingSettingDialog& dlg);
    std::unique_ptr<QTimer> m_pTimer;   // timer 200 of the running preview
    std::unique_ptr<VYR_EX3D_INFO> m_pOpened;   // the record as the dialog opened
};
