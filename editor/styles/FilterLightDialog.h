#pragma once
// "ライティング設定": the details of a 3D object's light filter, the width
// of the light, the width it fades over, its slope, its start and end
// heights and its colour. The kind of light chosen on the 3D page decides
// which can be edited. The opener fills the members before DoModal and
// reads them back after IDOK. GUI thread only; modal on the opener's stack.

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"

class CFilterLightDialog : public CKwTemplateDialog, public CDialogTestHook<CFilterLightDialog> {
public:
    explicit CFilterLightDialog(QWidget* pParent = nullptr);
    ~CFilterLightDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // A spin's UDN_DELTAPOS: the edit's number plus the step, limited,
    // stored and shown with its unit.
    void OnDeltaPos(int nField, int nDelta);
    // A lost focus: the edit's number, limited, stored and shown again.
    void OnKillFocusField(int nField);
    // The swatch clicked: the colour dialog with its key controls.
    void OnColor();

    // 0 none, 1 line, 2 circle, 3 plane light.
    int m_nMode = 0;
    // Widths and heights in percent (0..100), the slope in degrees (-90..90).
    double m_dLightWidth = 0;
    double m_dFadeWidth = 0;
    double m_dSlope = 0;
    double m_dStartHeight = 0;
    double m_dEndHeight = 0;
    // 0xAARRGGBB, the key on top.
    int m_nColor = -1;

    static constexpr int s_nFields = 5;
    CCptDrawStatic m_stField[s_nFields];          // 7001, 7004, 7007, 7010, 7013
    CCptDrawEdit m_edField[s_nFields];            // 7002, 7005, 7008, 7011, 7014
    CCptDrawSpinButtonCtrl m_spField[s_nFields];  // 7003, 7006, 7009, 7012, 7015
    CBrushPreviewStatic m_pvColor;                // 7016
    CCptDrawButton m_btOK;                        // 1
    CCptDrawButton m_btCancel;                    // 2

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    double* FieldValue(int nField);
    void ShowField(int nField);
};
