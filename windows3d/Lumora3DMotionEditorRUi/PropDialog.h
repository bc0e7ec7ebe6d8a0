#pragma once
// A property panel of the container (CPropBaseDlg): a dialog that shows
// one object's or one take's settings. The fill flag comes first: set, the
// container stretches the panel over its client area; clear, the panel
// keeps its size and the container scrolls it. A panel tells its container
// when it is shown or hidden (WM_USER+2, wParam 1 or 2, lParam the panel).

#include "platform/qt/Dialog.h"

class CLumora3DCommon;
class CVyr3DObject;

// WM_USER+2 from a panel to the container.
constexpr UINT WM_PROP_PANEL_SHOWN = 0x0400 + 2;
constexpr WPARAM kPropPanelShown = 1;
constexpr WPARAM kPropPanelHidden = 2;

class CPropDialog : public CDialogEx {
public:
    CPropDialog(UINT nIDTemplate, CSize sizeDlu, QWidget* pParent = nullptr);
    ~CPropDialog() override;

    int m_nFill = 0;

    virtual void SetObject(CVyr3DObject* pObject);
    virtual void SetObjectEx(CVyr3DObject* pObject);
    // Plain show (non-zero) or hide of the window.
    virtual void Show(int nCmdShow);
    virtual void SetSceneInterface(CLumora3DCommon* pScene);
    virtual void RefreshValues();

protected:
    // Tells the container (the parent) of the change.
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
};

// The four panels of the container (the take page and the key-frame,
// object and sound panels) have headers of their own.
#include "windows3d/Lumora3DMotionEditorRUi/TakePropPage.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFramePropDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/ObjectPropDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/SoundPropDlg.h"
