#pragma once
// What the cut-out dialog asks of the caption's 3D scene: the renderer,
// loading, the motion keys, the area's picture, the preview, the material
// text and the files written on OK. The dialog holds one and calls nothing
// of the 3D libraries itself; the scene side fills it, and the tests give
// a recording one. Frames are caption frames; the scene side doubles them
// into fields.

#include <cstdint>

#include "platform/CString.h"

class CCroppingSettingDialog;

class ICroppingScene {
public:
    virtual ~ICroppingScene() = default;

    // Renderer set-up when the dialog opens and its release when it closes.
    virtual void CreateRenderer(CCroppingSettingDialog& dlg) = 0;
    virtual void ReleaseRenderer(CCroppingSettingDialog& dlg) = 0;
    // The scene brought in (file or direct mode, the pre-rendered scene as
    // the dialog's mode says); 0 when it fails and the dialog cancels.
    virtual int LoadScene(CCroppingSettingDialog& dlg) = 0;
    // The object ID of the target group, 0 when the scene has none.
    virtual uint32_t FindTarget(const CString& strName) = 0;
    // The edit points and timing as motion keys and pause points.
    virtual void RebuildMotion(CCroppingSettingDialog& dlg, bool bTakes) = 0;
    // The scene at the field into top-down 32-bit pixels (0xAARRGGBB
    // words) over the background; false when there is nothing to show.
    virtual bool Capture(uint32_t* pPixels, int nWidth, int nHeight, int nField, uint32_t nBackground) = 0;
    // The names of the material files in use at the frame, "\r\n" after each.
    virtual CString MaterialText(int32_t nFrame) = 0;
    // The preview button, TAKE, a running preview ended, and the
    // pre-rendered mode check (the check's state; the dialog shows the mode
    // the scene side leaves).
    virtual void OnPreview(CCroppingSettingDialog& dlg) = 0;
    virtual void OnTake(CCroppingSettingDialog& dlg) = 0;
    virtual void StopPreview(CCroppingSettingDialog& dlg) = 0;
    virtual void OnPrerenderMode(CCroppingSettingDialog& dlg, bool bOn) = 0;
    // OK in file mode: the record, the scenes, the stills and the take
    // count written (the dialog has stored its table into the record);
    // false when the record could not be saved, and the dialog stays open.
    virtual bool SaveToFiles(CCroppingSettingDialog& dlg) = 0;
};
