#pragma once
// The push, check and radio button of the programme library's dark look:
// an owner-draw button that paints itself whole (gradient face, chamfered
// frame, an optional skin picture, a two-pass label), follows hover and
// press itself and leaves the click notice to the standard button, so the
// parent hears BN_CLICKED for a completed click. The windows set the
// public members and repaint.

#include <memory>

#include "platform/CString.h"
#include "platform/qt/Wnd.h"

class CDC;
class CKWFrameBuffer;
class QFont;

class CKWButton : public CButton {
public:
    // The colour set: per look a line, gradient top and gradient bottom
    // colour, then the frame, corner, text and key colours.
    enum EColor {
        crNormalLine, crNormalTop, crNormalBottom,
        crPressedLine, crPressedTop, crPressedBottom,
        crHoverLine, crHoverTop, crHoverBottom,
        crDisabledLine, crDisabledTop, crDisabledBottom,
        crCornerA, crCornerB, crPressedCorner, crDisabledText, crKey2, crKey1,
        crOuterFrame, crText, crShadow,
        kColorCount
    };

    explicit CKWButton(QWidget* pParent = nullptr);
    ~CKWButton() override;

    // Schemes 0 (grey) to 4; any other number only repaints.
    void SetColorType(int nScheme);
    // Decodes the three picture files into their buffers; a file that
    // cannot be read leaves its buffer empty. Does not repaint.
    void RebuildImages();
    void SetTexts(const CString& strFirst, const CString& strSecond);
    void EnableButton(bool bEnable);
    CString GetText() const { return m_strText; }
    // The label's font: "Meiryo UI" at the size in tenths of a point
    // (whole points), bold from a client 40 pixels tall.
    static QFont LabelFont(int nFontSize, int nClientHeight);

    int m_nStyle = 0;           // 0 push, 1 check, 2 picture box, 3 push with arrow, 4 picture, 5 radio, 6 toggle
    int m_nFontSize = 90;       // tenths of a point
    CString m_strImage1;        // shown checked or pressed
    CString m_strImage2;        // shown otherwise
    CString m_strImage3;        // style 6 while the toggle value is 2
    CString m_strText;
    std::unique_ptr<CRect> m_pImageRect;
    std::unique_ptr<CRect> m_pTextRect;
    bool m_bChecked = false;
    int m_nToggle = 0;
    int m_nState = 0;           // 0 normal, 1 hover, 2 pressed, 3 disabled
    bool m_bHover = false;
    bool m_bCapture = false;
    std::unique_ptr<CKWFrameBuffer> m_pImage1, m_pImage2, m_pImage3;
    COLORREF m_colors[kColorCount];
    COLORREF m_crBack = 0x535353;        // styles 2 and 4
    COLORREF m_crRadioBack = 0x555555;   // style 5
    int m_nOverlay = 0;                  // style 1: the overlay at half opacity
    COLORREF m_crOverlay = 0x3C3C3C;
    // Cleared on the line boxes of lines a site has not configured.
    bool m_bAvailable = true;

protected:
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    bool IsPressedLook() const;
    const CKWFrameBuffer* LookImage() const;
    COLORREF LookKey() const;
    void LookColors(COLORREF& crLine, COLORREF& crTop, COLORREF& crBottom) const;
    void SelectLabelFont(CDC& dc) const;
    void PaintPush(CDC& dc, int w, int h);
    void PaintBoxed(CDC& dc, int w, int h);
    void PaintPicture(CDC& dc, int w, int h);
    CRect ImageBox(int w, int h) const;
};
