#pragma once
// "レイヤーステップ設定": the caption's take sequence, edited on the step
// timeline, with the caption's layers listed beside it, an output test
// and the caption's global out-effect. The opener fills the members below
// from the caption's layer controller, runs the dialog and, after OK,
// stores it back with CLayerStepCtrl::AddStep. Effect changes made on a
// listed layer reach the caption at once and stay after Cancel.

#include <functional>
#include <vector>

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/layers/LayerStepCtrl.h"
#include "platform/CString.h"
#include "system/base/VyrRecords.h"

class CCptDrawButton;
class CCptDrawScrollBar;
class CCptDrawStatic;
class CImageStatic;
class CKWFrameBuffer;
class CLayer;
class CLayerCtrl;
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

class CLayerStepDialog : public CKwTemplateDialog, public CDialogTestHook<CLayerStepDialog> {
public:
    explicit CLayerStepDialog(QWidget* pParent = nullptr);
    ~CLayerStepDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // Fills the timeline from the steps, thumbnail step and wait type; the
    // number of steps left out because they would need more than 99
    // columns.
    int StepsToGrid();
    // The timeline as steps. The record and the overlay array (one entry
    // per layer of the target controller) arrive zeroed, the thumbnail step
    // as -1.
    void GridToSteps(VYR_LAYER_INFO& info, std::vector<int>& aOverlay, int& nThumbnailStep);
    // The layer list's four rows from the list's scroll position.
    void FillLayerList();
    // The global out-effect's name and picture.
    void ShowGlobalOutEffect();
    // A layer's picture over dark grey, keyed over black, at w × h.
    void DrawLayerThumbnail(CKWFrameBuffer& fb, CLayer* pLayer, int w, int h);
    // The output test: the edited steps shown through the preview output,
    // the caption's layer controller then as it was.
    void OutputTest();
    // The caption's layer controller the output test uses; by default the
    // active document's.
    using LayerCtrlSource = std::function<CLayerCtrl*()>;
    static void SetLayerCtrlSource(LayerCtrlSource source);
    // What shows the caption during the output test; by default the main
    // frame's preview output.
    using PreviewFn = std::function<void()>;
    static void SetPreview(PreviewFn fn);

    BOOL OnCommand(UINT nID) override;
    // WM_VSCROLL of the list bar and WM_HSCROLL of the timeline bar.
    void OnVScroll(UINT nSBCode, int nPos);
    void OnHScroll(UINT nSBCode, int nPos);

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
    // What the dialog opened with.
    std::vector<VYR_LAYER_STEP_INFO> m_aOpenSteps;
    int m_nOpenWaitType = 0;
    int m_nOpenThumbnailStep = 0;
    // Steps the timeline could not show when it was filled.
    int m_nDroppedSteps = 0;

    CLayerStepCtrl m_wndStep;
    CCptDrawScrollBar* m_pStepBar = nullptr;
    CCptDrawScrollBar* m_pListBar = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void EditListEffect(int nRow, BOOL bOut);
    void EditGlobalOutEffect();
    void Layout();
    template <class T>
    T* Make(UINT nID, DWORD dwStyle, const char16_t* pszText, int x, int y, int cx, int cy);
    CCptDrawStatic* Label(UINT nID) const;
    std::vector<CKWFrameBuffer> m_aRowPictures;
};
