#pragma once
// The inside filter dialog (244 "内側フィルター"): a bevel stage's width,
// height, light angle, depth, soft flag and highlight and shadow colours,
// with its sample on grey.

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/styles/FilterStageDialog.h"

class CFilterInsideDialog : public CFilterStageDialog {
public:
    explicit CFilterInsideDialog(QWidget* pParent = nullptr);
    ~CFilterInsideDialog() override;

    void UpdateControls() override;
    // An item of the angle list: 0, 45, ... 315 degrees.
    void OnAngleSelected();
    void OnSoft();
    // A swatch clicked: 0 the highlight, 1 the shadow.
    void OnColor(int nWhich);

    CCptDrawStatic m_stWidth;        // 4801
    CCptDrawEdit m_edWidth;          // 4802
    CCptDrawStatic m_stHeight;       // 4803
    CCptDrawEdit m_edHeight;         // 4804
    CCptDrawStatic m_stAngle;        // 4805
    CCptDrawComboBox m_cbAngle;      // 4806
    CCptDrawStatic m_stDepth;        // 4807
    CCptDrawEdit m_edDepth;          // 4808
    CCptDrawButton m_btSoft;         // 4809
    CCptDrawStatic m_stHighlight;    // 4812
    CBrushPreviewStatic m_pvHighlight;   // 4813
    CCptDrawStatic m_stShadow;       // 4814
    CBrushPreviewStatic m_pvShadow;  // 4815

protected:
    BOOL OnInitDialog() override;
};
