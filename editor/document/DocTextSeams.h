#pragma once
// The text-processing dialog (dialog 285) as the document's text commands
// use it, until the dialog itself is built: DoModal answers IDCANCEL; a test
// installs a scripted answer in its place.

#include <functional>

class QWidget;
class CLayerCtrl;
class CCptDrawText;

// Given the layer controller, the selected text and a private copy of it
// for the preview; after IDOK the 28 values in the order ActiveTextProcess
// takes them.
class CTextProcDialog {
public:
    CTextProcDialog(CLayerCtrl* pLayerCtrl, CCptDrawText* pText, CCptDrawText* pPreview, QWidget* pParent = nullptr)
        : m_pLayerCtrl(pLayerCtrl), m_pText(pText), m_pPreview(pPreview), m_pParent(pParent)
    {
    }
    virtual ~CTextProcDialog() = default;
    virtual int DoModal();

    CLayerCtrl* m_pLayerCtrl;
    CCptDrawText* m_pText;
    CCptDrawText* m_pPreview;
    int m_nValue[28] = {};
    QWidget* m_pParent;

    using DoModalHook = std::function<int(CTextProcDialog&)>;
    static void SetDoModalHook(DoModalHook hook);

private:
    static DoModalHook& Hook();
};
