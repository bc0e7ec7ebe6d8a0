#pragma once
// "レイヤーステップ設定": the caption's take sequence, edited on the step
// timeline. The opener fills the members below from the caption's layer
// controller, runs the dialog and, after OK, stores it back with
// CLayerStepCtrl::AddStep. The conversions between the caption's steps and
// the timeline's grid live here; the dialog's window is built separately,
// and until it is DoModal answers IDCANCEL (DialogSeam.h).

#include <vector>

#include "editor/controls/DialogSeam.h"
#include "editor/layers/LayerStepCtrl.h"
#include "platform/CString.h"
#include "system/base/VyrRecords.h"

class CKWFrameBuffer;
class CLayer;
class CLumora3DCommon;

// The out effect the layer steps end with, as the dialog carries it twice
// (the values shown and the values it started with).
struct CLayerStepOutEffect {
    int nType = 0;
    int nPattern = 0;
    int nDir = 0;
    int nSpeed = 0;
    CString str2dv;
    CString str3dv;
};

class CLayerStepDialog : public CDialogSeam<CLayerStepDialog> {
public:
    explicit CLayerStepDialog(QWidget* pParent = nullptr);

    // Fills the timeline from the steps, thumbnail step and wait type; the
    // number of steps left out because they would need more than 99
    // columns.
    int StepsToGrid();
    // The timeline as steps. The record and the overlay array (one entry
    // per layer of the target controller) arrive zeroed, the thumbnail step
    // as -1.
    void GridToSteps(VYR_LAYER_INFO& info, std::vector<int>& aOverlay, int& nThumbnailStep);
    // The layer list's rows; they come with the dialog's window.
    void FillLayerList();

    CLumora3DCommon* m_p3DCommon = nullptr;
    CKWFrameBuffer* m_pDummyFb = nullptr;
    // 1 when the caption's pictures are 4:3 (video type 0).
    int m_bSD = 0;
    // The caption's own layers in document order (not owned).
    std::vector<CLayer*> m_aLayers;
    int m_nLayerCount = 0;
    int m_nStepCount = 0;
    int m_nWaitType = 0;
    std::vector<VYR_LAYER_STEP_INFO> m_aSteps;
    int m_nThumbnailStep = 0;  // the caption's thumbnail step minus 1
    int m_nDefEffectSpeed = 30;
    CLayerStepOutEffect m_OutEffect;
    CLayerStepOutEffect m_OutEffect2;
    // Set when the dialog changed the caption itself, whatever its answer.
    int m_bChanged = 0;

    CLayerStepCtrl m_wndStep;
};
