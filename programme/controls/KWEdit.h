#pragma once
// The edit field of the programme library's dark look: a standard edit
// whose colours follow focus and read-only state and whose one line sits
// vertically centred, 7 pixels in from the left.

#include "platform/qt/CommonCtrls.h"

class CKWEdit : public CEdit {
public:
    explicit CKWEdit(QWidget* pParent = nullptr, DWORD dwStyle = ES_AUTOHSCROLL);
    ~CKWEdit() override;

    // EM_GETRECT: the formatting rectangle in client coordinates.
    CRect GetRect() const { return m_rcFormat; }

    COLORREF m_crDarkBrush = 0x3C3C3C;
    COLORREF m_crWhiteBrush = 0xFFFFFF;
    bool m_bLightLook = false;
    int m_nFocus = 0;

protected:
    // Answers the static request (a read-only or disabled edit) and the
    // edit request; the stand-in asks only the edit request, so the
    // read-only and disabled cases are told apart here.
    COLORREF CtlColor(CDC* pDC, UINT nCtlColor) override;
    void OnClientPaint(CDC& dc) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnEnable(BOOL bEnable) override;
    // A click takes the focus and places the caret, as the system edit's
    // default handling does.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void LayoutClient() override;

private:
    // The erase: the formatting rectangle centred, the face painted.
    void Erase();
    COLORREF FaceColor() const;
    CRect m_rcFormat;
};
