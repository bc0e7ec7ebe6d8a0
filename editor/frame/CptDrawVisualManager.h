#pragma once
// The editor's dark look: a style over Fusion that overwrites the
// application's colours with a fixed dark palette and paints bars, grippers,
// separators, pane captions, tabs, combo drop buttons, the customise button
// and tool tips with flat colours and two-colour gradients. Every element
// falls back to Fusion in the plain case (8 bits per pixel or less, or a
// high-contrast scheme). Only the main frame installs it, once.

#include <QProxyStyle>

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;

// Each channel × nPercentage ÷ 100, at most 255.
COLORREF PixelAlpha(COLORREF cr, int nPercentage);

class CCptDrawVisualManager : public QProxyStyle {
public:
    CCptDrawVisualManager();
    ~CCptDrawVisualManager() override;

    // Makes a new instance the application's style and palette.
    static void SetDefaultManager();
    // The plain case, on its own or forced (tests; a high-contrast scheme).
    static bool IsPlain();
    static void SetPlainOverride(int nPlain);   // -1 detect, 0 dark, 1 plain

    // ---- Colours ----
    // The framework's system colours as the dark look sets them.
    struct CGlobalColors {
        COLORREF clrBtnFace, clrBtnShadow, clrBtnHilite, clrBtnText, clrWindowFrame, clrBtnDkShadow, clrBtnLight;
        COLORREF clrGrayedText, clrHilite, clrTextHilite, clrHotLinkNormalText, clrHotLinkHoveredText,
            clrHotLinkPressedText;
        COLORREF clrBarWindow, clrBarFace, clrWindow, clrBarShadow, clrBarHilite, clrBarDkShadow, clrBarLight;
        COLORREF clrBarText, clrWindowText, clrCaptionText, clrMenuText, clrActiveCaption, clrInactiveCaption,
            clrInactiveCaptionText, clrActiveCaptionGradient, clrInactiveCaptionGradient, clrActiveBorder,
            clrInactiveBorder;
    };
    // The colours of the Office XP base and of this class.
    struct CManagerColors {
        COLORREF clrBarBkgnd, clrMenuLight, clrInactiveTabText, clrHighlight, clrHighlightDn, clrHighlightChecked,
            clrPressedButtonBorder, clrSeparator, clrPaneBorder, clrMenuBorder, clrMenuItemBorder;
        COLORREF clrBarGradientDark, clrBarGradientLight, clrToolBarGradientDark, clrToolBarGradientLight,
            clrToolbarDisabled, clrToolBarGradientVertLight, clrToolBarGradientVertDark, clrCustomizeButtonGradientDark,
            clrCustomizeButtonGradientLight, clrToolBarBottomLine, clrToolBarCornerTop, clrToolBarCornerBottom,
            clrMenuItemHighlight, clrHighlightGradientLight, clrHighlightGradientDark, clrHighlightDnGradientLight,
            clrHighlightDnGradientDark, clrHighlightCheckedGradientLight, clrHighlightCheckedGradientDark, clrGripper,
            clrCaptionBarGradientLight, clrCaptionBarGradientDark, clrSeparatorLight, clrFace;
    };
    static COLORREF GetBaseThemeColor() { return RGB(85, 85, 85); }
    // Fills the global colour record (every colour update).
    static void ModifyGlobalColors(CGlobalColors& colors);
    void OnUpdateSystemColors();
    const CGlobalColors& GetGlobalColors() const { return m_global; }
    const CManagerColors& GetColors() const { return m_colors; }
    COLORREF GetHighlightMenuItemColor() const { return m_colors.clrMenuItemHighlight; }
    COLORREF GetToolbarHighlightColor() const { return m_colors.clrHighlight; }
    COLORREF GetToolbarDisabledColor() const { return m_colors.clrToolbarDisabled; }

    // ---- Painting on a device context ----
    // Boxes of the gripper strip; the boxes drawn.
    int OnDrawBarGripper(CDC& dc, CRect rectGripper, bool bHorz, int nShorten);
    void OnDrawSeparator(CDC& dc, CRect rect, bool bHorz, int nShorten);
    // A tool bar (not the menu bar): the gradient with its flat quarter,
    // then the bottom line from 2 pixels in to nLineEnd (vertical bars:
    // along the right side).
    void FillToolBarBackground(CDC& dc, CRect rect, bool bHorz, int nLineEnd);
    void FillMenuBarBackground(CDC& dc, CRect rect);
    void OnDrawPaneCaption(CDC& dc, CRect rect, bool bActive);
    void OnDrawComboDropButton(CDC& dc, CRect rect, bool bDisabled, bool bDropped, bool bHighlighted);
    // The customise button of a bar; state 0 normal, 1 pressed, 2 hot.
    void DrawCustomizeButton(CDC& dc, CRect rect, bool bHorz, int nState, bool bCustomizeCmd, bool bHiddenButtons);
    void FillToolTip(CDC& dc, CRect rect);
    // A row of the customise dialog's command list; the row's text colour.
    COLORREF OnFillCommandsListBackground(CDC& dc, CRect rect, bool bSelected);
    // A tab of the one-note style: the slanted outline and the three fill
    // bands; nothing for a tab with 10 pixels or less inside the area.
    void OnDrawTab(CDC& dc, CRect rectTab, CRect rectArea, bool bActive, bool bFirst, bool bTop, COLORREF clrTab);
    // For tests: a menu-item highlight other than the default.
    void SetMenuItemHighlight(COLORREF cr) { m_colors.clrMenuItemHighlight = cr; }

    // ---- QStyle ----
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* pOpt, QPainter* p, const QWidget* w) const override;
    void drawControl(ControlElement ce, const QStyleOption* pOpt, QPainter* p, const QWidget* w) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* pOpt, QPainter* p,
                            const QWidget* w) const override;
    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;

private:
    CGlobalColors m_global{};
    CManagerColors m_colors{};
};
