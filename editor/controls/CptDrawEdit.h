#pragma once
// The edit field of every dialog and pane: dark while it has no focus,
// white while it can be typed into, with the number and text formats the
// property pages show values in.

#include "platform/qt/CommonCtrls.h"

class CCptDrawEdit : public CEdit {
public:
    explicit CCptDrawEdit(QWidget* pParent = nullptr, DWORD dwStyle = ES_AUTOHSCROLL);
    ~CCptDrawEdit() override;

    // Fixed point with nDecimals, trailing zeros and then a bare point
    // removed, the suffix after and the prefix (remembered) before.
    void SetDouble(double dValue, unsigned nDecimals, const CString& strSuffix, const char16_t* pszPrefix);
    // The shown number (read through a 32-bit float) plus dDelta; the
    // prefix is forgotten.
    void AddDouble(double dDelta, unsigned nDecimals);
    // The text without its leading characters that occur in the prefix.
    CString GetText() const;
    void SetPrefixedText(const CString& strText, const CString& strPrefix);
    // An editable path, or with an image-cache id the read-only comment of
    // the embedded picture.
    void SetPictureSource(const CString& strPath, const CString& strCashId);
    // "%d", the prefix forgotten, all selected, caret scrolled in, input
    // method detached.
    void SetInt(int nValue);

    int m_nSelectAllOnClick = 1;
    CString m_strPrefix;
    CListBox* m_pListBox = nullptr;
    CTreeCtrl* m_pTree = nullptr;

protected:
    COLORREF CtlColor(CDC* pDC, UINT nCtlColor) override;
    void OnNcPaint(CDC& dc) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnStyleChanged() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

// The non-client painting the edit, list box and list control share:
// strips (or, focused, a frame), the black frame, the light bottom line and,
// without the focus, the skinned scroll bars. With bSystemFirst the system
// frame is painted first while focused; the list box paints without it.
void CptDrawPaintNonClient(CKwNcWnd& wnd, CDC& dc, bool bFocus, bool bSystemFirst);

// Spin position and "%d" text, all selected, caret in view, input method
// detached; the spin button may be null.
void SetSpinEditValue(CEdit* pEdit, int nValue, CSpinButtonCtrl* pSpin);
// The window text from a printf-style format; an edit also gets its input
// method detached.
void SetEditTextFormat(CWnd* pWnd, const char16_t* pszFormat, ...);
// Six upper-case hexadecimal digits, all selected, caret in view, input
// method detached.
void SetEditHexColor(CEdit* pEdit, unsigned nValue);
