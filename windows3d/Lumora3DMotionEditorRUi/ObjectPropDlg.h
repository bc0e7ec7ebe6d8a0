#pragma once
// The object property panel: three collapsible headings in a list, each
// followed by a part panel for a setting of the object that has no key
// frames: the rotation centre with its depth (template 6282), the three
// rotation axes (6283) and, for text lines, the characters' delays (6284).
// Every change is refused for a locked object (or one under a locked
// ancestor): the operator is told and the controls show the object's
// values again. GUI thread only.

#include <memory>

#include "platform/qt/CommonCtrls.h"
#include "windows3d/Lumora3DMotionEditorRUi/ColorStatics.h"
#include "windows3d/Lumora3DMotionEditorRUi/GlViewStatic.h"
#include "windows3d/Lumora3DMotionEditorRUi/LockInterface.h"
#include "windows3d/Lumora3DMotionEditorRUi/PropDialog.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/uikit/ButtonImage.h"
#include "windows3d/uikit/LayoutAnchor.h"

class CSettingCellBase_Dlg;
class CVyr3DObject;

// The vertical depth trackbar (1062): the top is its minimum; a press or
// drag moves the thumb and tells the panel (WM_VSCROLL).
class CDepthTrackbar : public CSliderCtrl {
public:
    CDepthTrackbar(QWidget* pParent, std::function<void()> fnScrolled);
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    void SetRange(int nMin, int nMax)
    {
        m_nMin = nMin;
        m_nMax = nMax;
        CSliderCtrl::SetRange(nMin, nMax, TRUE);
    }
    // The position a client row gives.
    int PosAt(int y) const;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void MoveTo(int y);
    std::function<void()> m_fnScrolled;
    int m_nMin = 0;
    int m_nMax = 100;
    bool m_bDragging = false;
};

class CObjectProp_R_Parts_Dlg : public CDialogEx, public CLockInterface {
public:
    enum { kCentre = 6282, kAxes = 6283, kDelay = 6284 };

    CObjectProp_R_Parts_Dlg(UINT nTemplate, QWidget* pParent = nullptr);
    ~CObjectProp_R_Parts_Dlg() override;

    // Null clears the object and the scene; otherwise the nearest object
    // at or above it is edited.
    void SetObject(CVyr3DObject* pObject);
    void LoadValues();
    void ApplyValues();
    int IsLocked() override;

    // The controls' handlers.
    void OnReset();
    void OnDepthCheck();
    void OnDepthScroll();
    void OnAxisSelChange();
    void OnRadio(int nIndex);
    void OnDelayChange();
    void OnDelayFocus(CEdit& edit, bool bIn);
    void OnRandom();
    // 0 "なし", 1 to 3 X, Y, Z, -1 none of them.
    static int RadioIndexOf(const float* a);
    bool IsTextLine() const;

    UINT m_nTemplate;
    CVyr3DObject* m_pObject = nullptr;
    CVyr3DObject* m_pScene = nullptr;
    int m_nBusy = 0;
    // 6282
    CCoordStatic m_coord;
    CDepthTrackbar m_depth;
    CCellCaption m_stcDepth;
    CButtonImage m_btnReset;
    CButtonImage m_chkDepth;
    // 6283
    CComboBox m_cmbAxis;
    CButtonImage m_radio[4];
    CGlViewStatic2 m_axisView;
    float m_axes[3][3] = {};
    // 6284
    CCellCaption m_stcFirst;
    CCellEdit m_editFirst;
    CCellSpin m_spinFirst;
    CCellCaption m_stcChar;
    CCellEdit m_editChar;
    CCellSpin m_spinChar;
    CButtonImage m_chkRandom;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    void SetDepthLabel(int nPos);
    void ShowRadios(int nIndex);
    void SetDelayText(CEdit& edit, CSpinButtonCtrl& spin);
    void PostChanged();
    void UpdateObjects();
    int m_nDestroying = 0;
};

class CInputObjListCtrl : public CListCtrl {
public:
    explicit CInputObjListCtrl(QWidget* pParent = nullptr);
    ~CInputObjListCtrl() override;

    void CreateRows();
    void DestroyRows();
    void LayoutRows();
    // WM_VSCROLL by lines: the default scroll, the layout and the redraw.
    void ScrollLines(int nLines);

    // Headings 0 to 2 and their part panels, in stacking order.
    std::unique_ptr<CSettingCellBase_Dlg> m_headings[3];
    std::unique_ptr<CObjectProp_R_Parts_Dlg> m_parts[3];

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;

private:
    void DeleteLastItem();
    std::unique_ptr<CKwImageList> m_pStateImages;
};

class CObjectProp_R_Dlg : public CPropDialog {
public:
    explicit CObjectProp_R_Dlg(QWidget* pParent = nullptr);
    ~CObjectProp_R_Dlg() override;

    // The main dialog's hand-over: the part panels and the headings shown
    // for the object, as SetObjectEx.
    void SetObject(CVyr3DObject* pObject) override { SetObjectEx(pObject); }
    void SetObjectEx(CVyr3DObject* pObject) override;
    void Show(int nCmdShow) override;

    CInputObjListCtrl m_list;
    CLayoutAnchor m_anchorList;

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void OnPaint() override;
};
