#pragma once
// The common body of the style editors' panels (face, decoration, board,
// filter): a child dialog with a one-pixel frame of 0x141414 round a
// client area that holds the controls, the dark background (0x464646 while
// the panel shows nothing), an optional title bar whose click makes the
// panel the host's current page, and the height the host gives it.
//
// Controls are children of the client area, so that they are clipped to
// it as a window's client clips its children: a title placed at (-1, -1)
// hides its own frame under the panel's.

#include "editor/controls/CptDrawStatic.h"
#include "editor/styles/StyleEditorHost.h"
#include "platform/qt/Dialog.h"

class CStylePanel : public CDialogEx {
public:
    // nTitleID 0: the panel has no title bar.
    CStylePanel(UINT nIDTemplate, CSize sizeDlu, UINT nTitleID, const char16_t* pszTitle,
                IStyleEditorHost* pHost, QWidget* pParent);
    ~CStylePanel() override;

    // The host given, else the nearest parent window that is one.
    IStyleEditorHost* GetHost() const;
    void SetHost(IStyleEditorHost* pHost) { m_pHost = pHost; }

    // The area the controls lie in, inside the frame.
    QWidget* GetClientArea() const { return m_pClient; }
    int GetClientWidth() const;
    // A control of the panel by its id; null when there is none.
    CWnd* GetDlgItem(int nID) const;

    // The height the host gives the panel for what it shows now.
    virtual int GetPanelHeight() const = 0;
    // While TRUE the panel has the empty look.
    virtual BOOL IsEmptyPanel() const { return FALSE; }
    COLORREF GetBackColor() const;

    // The title's highlight while the panel is the host's current page
    // (0xB46E32, else 0x3C3C3C); repainted only when it changes.
    void SetTitleSelected(BOOL bSelected);
    BOOL IsTitleSelected() const { return m_bTitleSelected; }

    // Places the controls for the client width.
    virtual void RecalcLayout() {}

    // Enter and Escape never close a panel; every other key is offered to
    // the frame's accelerators, else it goes to the focused control.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CCptDrawStatic m_stTitle;

protected:
    // A panel made without a parent and created into one is a child of
    // it, never a window of its own.
    BOOL OnInitDialog() override;
    // A click on the title bar; the default selects nothing.
    virtual void OnTitleClicked() {}
    // The id of the panel's control that holds the focus, 0 for none.
    int GetFocusedControlID() const;
    // Moves a control, in client pixels, and repaints it.
    static void MoveControl(QWidget* pWnd, int x, int y, int cx, int cy);
    void OnPaint() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    class CClientArea;
    IStyleEditorHost* m_pHost;
    QWidget* m_pClient;
    BOOL m_bTitleSelected = FALSE;
};

// The editor layout grid as the panels use it: W cell width, H row height,
// gx, gy gaps, mx margin and b the window border.
struct CStyleMetrics {
    int W, H, gx, gy, mx, b;
};
CStyleMetrics GetStyleMetrics();
