#pragma once
// CVisualEdit_Sub_Dlg: the frame around one visual edit view, with the
// view-type and zoom combos, as one of the main dialog's four panes. The
// panes share the manipulator's hover state and keep one of them active
// (its view shows the overlay texts and a dark grey frame). A pane keeps
// its view type in the settings between runs; the zoom starts at 100%.
// GUI thread only.

#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Dialog.h"
#include "windows3d/Lumora3DMotionEditorRUi/VisualEditView.h"
#include "windows3d/uikit/LayoutAnchor.h"

class QTimer;

struct VISUAL_EDIT_VIEW_TYPE {
    const char16_t* pszLabel;
    float fAngle;
    float fAxis[3];
};
extern const VISUAL_EDIT_VIEW_TYPE kVisualEditViewTypes[8];

// The zoom of a zoom text: its leading number / 100 within 0.1 .. 10.
float VisualEditZoomOfText(const char16_t* pszText);

class CVisualEdit_Sub_Dlg : public CDialogEx {
public:
    enum { IDD = 140, IDC_VIEW = 1058, IDC_ZOOM = 1077, IDC_VIEW_TYPE = 1078, IDC_HIDDEN = 1079 };

    explicit CVisualEdit_Sub_Dlg(QWidget* pParent = nullptr);
    ~CVisualEdit_Sub_Dlg() override;

    int m_nPane = 0;
    CLayoutAnchor m_anchorView;
    CLayoutAnchor m_anchorViewType;
    CLayoutAnchor m_anchorZoom;
    CGlVisualEditStatic m_view;
    CComboBox m_comboViewType;
    CComboBox m_comboZoom;
    CComboBox m_comboHidden;
    CVisualEdit_Sub_Dlg* m_pSiblings[3] = {};

    // CBN_SELCHANGE of the view-type combo.
    void OnViewTypeChanged();
    // CBN_SELCHANGE or CBN_EDITCHANGE of the zoom combo with its text.
    void OnZoomText(const CString& strText);
    // Timer 1: shows or hides the manipulator by where the cursor is.
    void OnTimer(UINT_PTR nID);
    // WM_DESTROY's work: the settings stored, the view's GL released.
    void OnDestroy();

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnPaint() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void Activate(bool bOwnPress);
    QTimer* m_pTimer = nullptr;
    int m_bInitialised = 0;
};
