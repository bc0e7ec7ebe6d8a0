#pragma once
// The light-filter details dialog "ライティング設定" as the 3D page uses it:
// the caller fills the kind and the five measures before DoModal and reads
// them back after IDOK. Until the dialog is built DoModal answers IDCANCEL
// (see DialogSeam.h), so the page sends nothing.

#include "editor/controls/DialogSeam.h"

class CFilterLightDialog : public CDialogSeam<CFilterLightDialog> {
public:
    explicit CFilterLightDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}

    // 1 line, 2 circle, 3 area light; the kind decides what can be edited.
    int m_nMode = 0;
    // Widths and heights in percent, the slope in degrees.
    double m_dLightWidth = 0;
    double m_dFadeWidth = 0;
    double m_dSlope = 0;
    double m_dStartHeight = 0;
    double m_dEndHeight = 0;
    int m_nColor = -1;
};
