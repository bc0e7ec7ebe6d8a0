#pragma once
// "3Dシーン設定": the camera, the base light and the play-out options of one
// 3D layer. Every change goes at once into the layer's scene inside the
// engine's 3D object, whose picture the dialog shows with a red cross at
// the perspective centre; the layer itself keeps its settings, which the
// opening command writes back after OK. GUI thread only; modal on the
// opener's stack, between the opener's building and clearing of the scene.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawSliderCtl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/styles/StyleSizeField.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

class CLayer;
class CLumora3DCommon;

class C3DSceneDialog : public CKwTemplateDialog, public CDialogTestHook<C3DSceneDialog> {
public:
    // Edits of the light record, in the record's order after its type.
    static constexpr int s_nLightEdits = 23;
    // The scene picture's size; it is stretched into the preview area.
    static constexpr int s_nPreviewWidth = 576;
    static constexpr int s_nPreviewHeight = 324;

    explicit C3DSceneDialog(QWidget* pParent = nullptr);
    ~C3DSceneDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // Every control read back into the members, then the scene updated;
    // ignored while the dialog writes its own controls.
    void OnSettingChanged();
    // A slider's position into its edit as a whole number; the edit's
    // change then runs OnSettingChanged.
    void OnHScroll(UINT nSBCode, CCptDrawSliderCtl* pSlider);
    // The members into the scene: the perspective centre and the camera
    // distance of each object's scene layer, and the base light.
    void ApplyToScene();
    // The preview area (the hidden 3977's rectangle) in dialog pixels.
    const CRect& GetPreviewRect() const { return m_rcPreview; }

    CLumora3DCommon* m_p3DCommon = nullptr;   // not owned
    CLayer* m_pLayer = nullptr;               // not owned
    int m_nPersMode = 0;
    float m_fPersCenterX = 0;
    float m_fPersCenterY = 0;
    int m_nCameraZDistanceMode = 0;
    float m_fCameraZDistanceValue = 0;
    VYR3D_LIGHT_INFO m_LightInfo = {};
    // The three-state box: 1 checked, 0 unchecked, 2 undetermined.
    int m_nStandby = 0;
    int m_nSortMode = 0;
    int m_nBackCopy = 0;
    int m_nPreLoad = 0;
    int m_nPreRender = 0;
    int m_nCapFrame = 0;
    int m_bUpdating = 1;

    CCptDrawButton m_grCamera;            // 3901
    CCptDrawButton m_rdPersMode[2];       // 3902, 3903
    CCptDrawEdit m_edX;                   // 3906
    CStyleSpin m_spX;                     // 3907
    CCptDrawSliderCtl m_slX;              // 3908
    CCptDrawEdit m_edY;                   // 3910
    CStyleSpin m_spY;                     // 3911
    CCptDrawSliderCtl m_slY;              // 3912
    CCptDrawButton m_rdDistance[4];       // 3914-3917: near, middle, far, numeric
    CCptDrawEdit m_edDistance;            // 3918
    CStyleSpin m_spDistance;              // 3919
    CCptDrawButton m_grLight;             // 3920
    CCptDrawButton m_rdLightType[3];      // 3922-3924: parallel, point, spot
    CCptDrawEdit m_edLight[s_nLightEdits];   // 3927 ... 3976
    CCptDrawStatic m_stPreview;           // 3977, hidden: its rectangle is the preview area
    CCptDrawButton m_chStandby;           // 3978
    CCptDrawComboBox m_cbSortMode;        // 3979
    CCptDrawButton m_chBackCopy;          // 3980
    CCptDrawStatic m_stPreLoad;           // 3981
    CCptDrawComboBox m_cbPreLoad;         // 3982
    CCptDrawEdit m_edCapFrame;            // 3984
    CStyleSpin m_spCapFrame;              // 3985
    CCptDrawButton m_chPreRender;         // 3986
    CCptDrawButton m_btOK;                // 1
    CCptDrawButton m_btCancel;            // 2

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;

private:
    // The light record's 23 numbers in edit order.
    float* LightValue(int nEdit);

    CRect m_rcPreview;
};
