#pragma once
// The scrolling container of the editor's property pane: it shows one of
// its four panels at a time. A panel with the fill flag is stretched over
// the client area; any other keeps its size and is scrolled, 1 pixel a line
// and a tenth of its size a page. The container's rectangle is kept in the
// settings ("DialogRect" under "CPropBaseDlg") and restored when it is
// made. The container's own bars are kept as their scroll information; the
// panels cover the client area, so the bars are not painted.

#include "platform/qt/Dialog.h"
#include "windows3d/Lumora3DMotionEditorRUi/PropDialog.h"
#include "windows3d/Lumora3DMotionEditorRUi/RectPlacement.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"

struct SCROLLINFO;

constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

class CPropBaseDlg : public CDialogEx, public CWndMessengerIF, public CScrollBarHost {
public:
    explicit CPropBaseDlg(QWidget* pParent = nullptr);
    ~CPropBaseDlg() override;

    int m_nInitialised = 0;
    CPropDialog* m_pCurrent = nullptr;
    CKeyFrameProp_R_Dlg m_keyFrameProp;
    CObjectProp_R_Dlg m_objectProp;
    CFrameGroupProp_R_Dlg m_frameGroupProp;
    CSoundObjectPropDlg m_soundProp;

    // The container's own bars (SB_HORZ, SB_VERT).
    BOOL GetScrollInfo(int nBar, SCROLLINFO* pInfo) const;
    BOOL SetScrollInfo(int nBar, const SCROLLINFO* pInfo, BOOL bRedraw = TRUE);
    void SetScrollRange(int nBar, int nMin, int nMax, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, int* pMin, int* pMax) const override;
    int GetScrollPos(int nBar) const override;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) override;

    // WM_VSCROLL / WM_HSCROLL of the container's own bars (pScrollBar null).
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    // WM_SIZING: the proposed window rectangle, widened to 100 x 100.
    void OnSizing(UINT fwSide, RECT* pRect);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The client area in the editor's control colour.
    void OnPaint() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;

private:
    LRESULT OnPanelShown(WPARAM wParam, LPARAM lParam);
    void StretchCurrent();
    void SetPages();
    void StoreRect();
    SCROLLINFO* Bar(int nBar);
    const SCROLLINFO* Bar(int nBar) const;
    struct CBars;
    CBars* m_pBars;
};
