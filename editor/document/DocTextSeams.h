#pragma once
// The text-processing dialog (dialog 285) as the document's text commands
// use it (a dialog seam: see DialogSeam.h).

#include "editor/controls/DialogSeam.h"

class QWidget;
class CLayerCtrl;
class CCptDrawText;

// Given the layer controller, the selected text and a private copy of it
// for the preview; after IDOK the 28 values in the order ActiveTextProcess
// takes them.
class CTextProcDialog : public CDialogSeam<CTextProcDialog> {
public:
    CTextProcDialog(CLayerCtrl* pLayerCtrl, CCptDrawText* pText, CCptDrawText* pPreview, QWidget* pParent = nullptr)
        : CDialogSeam(pParent), m_pLayerCtrl(pLayerCtrl), m_pText(pText), m_pPreview(pPreview)
    {
    }

    CLayerCtrl* m_pLayerCtrl;
    CCptDrawText* m_pText;
    CCptDrawText* m_pPreview;
    int m_nValue[28] = {};
};
