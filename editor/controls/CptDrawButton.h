#pragma once
// The skinned push button, check box, radio button and group box, with two
// picture modes for tool-like buttons.

#include "platform/qt/Gdi.h"
#include "editor/controls/CptDrawHoverButton.h"
#include "platform/qt/Wnd.h"

class CCptDrawButton : public CCptDrawHoverButton {
public:
    // The eight ways a button paints itself.
    enum class EPainter {
        PushButton, CheckBox, RadioButton, GroupBox, PicturePushButton, PictureAndCaption, PictureToggle,
        PictureCheckBox
    };
    static EPainter ChoosePainter(DWORD dwStyle, int nPictureOnly, int nPictureWithCaption);

    explicit CCptDrawButton(QWidget* pParent = nullptr, DWORD dwStyle = BS_PUSHBUTTON);
    ~CCptDrawButton() override;

    void SetImages(UINT nFirstID, UINT nSecondID);
    void SetImagesWithText(UINT nFirstID, UINT nSecondID);

    // 0 the editor's look; 1 the tool programs' (QvoFontChanger,
    // CptOutput, CptMonitor), whose picture push button shows no focus
    // rectangle. Set by the tools' dialogs on the buttons they bind.
    int m_nToolProfile = 0;
    int m_nPictureOnly = 0;
    int m_nPictureWithCaption = 0;
    CImage m_image1;
    CImage m_image2;
    COLORREF m_crGroupFrame = RGB(20, 20, 20);
    COLORREF m_crPictureBack = RGB(85, 85, 85);
    // The background a check box paints under its box and caption; a
    // dialog that answers the control's colour with its own sets it.
    COLORREF m_crCheckBack = RGB(85, 85, 85);

protected:
    void OnEnable(BOOL bEnable) override;
    void OnPaint() override;

private:
    void LoadImages(UINT nFirstID, UINT nSecondID);
    // The caption laid out in rc and drawn with the window's font.
    // nShift moves the measured caption right before it is drawn.
    void DrawCaption(CDC& dc, const CRect& rc, COLORREF crShadow, COLORREF crText, bool bEngraved,
                     CRect* pDrawn = nullptr, int nShift = 0);
    void PaintPushButton(CDC& dc, const CRect& rc);
    void PaintCheckBox(CDC& dc, const CRect& rc);
    void PaintRadioButton(CDC& dc, const CRect& rc);
    void PaintGroupBox(CDC& dc, const CRect& rc);
    void PaintPicturePushButton(CDC& dc, const CRect& rc);
    void PaintPictureAndCaption(CDC& dc, const CRect& rc);
    void PaintPictureToggle(CDC& dc, const CRect& rc, bool bCheckBox);
};

// Where a caption of format nFormat (horizontal part) measured in rc goes:
// the style's vertical choice; shared with the flat button.
UINT ButtonCaptionFormat(DWORD dwStyle);
CRect ButtonCaptionRect(CDC& dc, const CString& str, const CRect& rc, DWORD dwStyle);
