#pragma once
// The outside filter dialog (245 "外側フィルター"): a blur or noise stage's
// horizontal and vertical amounts (the coefficient row stays hidden), with
// its sample blended over white.

#include "editor/controls/CptDrawEdit.h"
#include "editor/styles/FilterStageDialog.h"

class CFilterOutsideDialog : public CFilterStageDialog {
public:
    explicit CFilterOutsideDialog(QWidget* pParent = nullptr);
    ~CFilterOutsideDialog() override;

    CCptDrawStatic m_stHorizontal;   // 4801
    CCptDrawEdit m_edHorizontal;     // 4802
    CCptDrawStatic m_stVertical;     // 4803
    CCptDrawEdit m_edVertical;       // 4804
    CCptDrawStatic m_stCoeff;        // 4810, hidden
    CCptDrawEdit m_edCoeff;          // 4811, hidden

protected:
    BOOL OnInitDialog() override;
};
