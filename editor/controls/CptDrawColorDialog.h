#pragma once
// The editor's colour dialog: a colour with its key chosen by typed HSV,
// RGB, hexadecimal or key values, by dragging in the picker area, the value
// bar and the key bar, from a fixed palette of 216 colours, from 100 stored
// presets, or by picking a pixel on the screen. Every input ends in
// UpdateColor, which keeps every edit and view in step. GUI thread only.

#include "editor/controls/ColorTableStatic.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"

#include <functional>
#include <memory>

class CCptDrawIni;
class QCursor;

// The eyedropper cursor (423): a pipette, its tip, the hot spot, at the
// bottom-left. Every colour pick from the screen or the canvas shows it.
QCursor EyedropperCursor();

// Reads one screen pixel for the eyedropper; black where the screen cannot
// be read.
class IKwScreenPixelReader {
public:
    virtual ~IKwScreenPixelReader() = default;
    // The cursor's position on the screen.
    virtual CPoint GetCursorPos() = 0;
    // COLORREF of the pixel, 0 when it cannot be had.
    virtual COLORREF GetPixel(CPoint pt) = 0;
};

constexpr UINT WM_COLORDLG_PICKMOVE = 1124;
constexpr UINT WM_COLORDLG_PICKDOWN = 1125;

class CCptDrawColorDialog : public CKwTemplateDialog {
public:
    CCptDrawColorDialog(DWORD crColor, int bNoAlpha, QWidget* pParent = nullptr);
    ~CCptDrawColorDialog() override;

    DWORD GetColor() const;
    static DWORD HsvToRgb(int nHue, int nSat, int nVal);
    static void RgbToHsv(DWORD crColor, int& nHue, int& nSat, int& nVal);
    void UpdateColor(int nSource);
    void StepHue(int nStep);
    void StepSat(int nStep);
    void StepVal(int nStep);
    void StepRed(int nStep);
    void StepGreen(int nStep);
    void StepBlue(int nStep);
    void StepAlpha(int nStep);

    // Model operations of the cells, swatches and presets.
    void OnPaletteCell(int i);
    void OnPresetCell(int i);
    void OnPresetDblClk(int i);
    void OnInitialColor();
    void OnInitialKey();
    void OnPresetSave();
    void OnPresetDelete();
    void SetTableMode(int nMode);
    void OnColorType(int nType);
    void OnSwitchTable() { SetTableMode(m_nTableMode ? 0 : 1); }
    void StartPicking();
    void StopPicking();
    // The eyedropper's two notices, as posted to the dialog's target.
    void OnPickMove();
    void OnPickDown();

    // The screen reader of the eyedropper; the default grabs the screen.
    void SetPixelReader(IKwScreenPixelReader* pReader) { m_pReader = pReader; }

    // Process-wide, kept by the application under "Custom".
    static int s_nColorType;
    static int s_nColorTable;
    static COLORREF s_crPreset[100];
    // The engine settings the dialog takes its key display from; set by the
    // application, none gives 0..255.
    static const CCptDrawIni* s_pCptDrawIni;
    static const COLORREF s_crPalette[216];

    // Model members 1-6.
    DWORD m_crInitial;
    DWORD m_crColor;
    int m_nHue = 0, m_nSat = 0, m_nVal = 0;
    int m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
    int m_nAlpha = 0;
    int m_bNoAlpha;
    // Window part.
    CCptDrawStatic* m_stPalette[216] = {};
    CCptDrawStatic* m_stPreset[100] = {};
    CCptDrawStatic m_stTitle;
    CColorTableStatic m_stArea;
    CColorTableStatic m_stBar;
    CCptDrawStatic m_stNewColor;
    CCptDrawStatic m_stOldColor;
    CCptDrawButton* m_btType[6] = {};
    CCptDrawEdit* m_edNumber[6] = {};
    CCptDrawStatic m_stHexLabel;
    CCptDrawEdit* m_edHex = nullptr;
    CCptDrawStatic m_stNewKey;
    CCptDrawStatic m_stOldKey;
    CCptDrawStatic m_stKeyLabel;
    CCptDrawEdit* m_edKey = nullptr;
    CCptDrawStatic m_stPresetLabel;
    CCptDrawButton m_btSave;
    CCptDrawButton m_btDelete;
    CCptDrawStatic m_stKeyBarLabel;
    CColorTableStatic m_stKeyBar;
    CCptDrawStatic m_stSeparator;
    CCptDrawButton m_btSwitch;
    CCptDrawButton m_btPick;
    CCptDrawStatic m_stPick;
    CCptDrawButton m_btOK;
    CCptDrawButton m_btCancel;
    // Model members 8-13.
    int m_nDrag = 0;
    int m_bKeyPercent = 0;
    int m_nTableMode = 0;
    int m_nPresetSel = -1;
    int m_bPicking = 0;
    int m_bUpdating = 0;

    // The client size the layout gave, W × H.
    CSize m_sizeClient;

    BOOL OnCommand(UINT nID) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;

private:
    class CNumberEdit;
    void Layout();
    void RefreshViews();
    void ApplyPickerPoint(int nDrag, CPoint point);
    CRect PickerRect(int nDrag) const;
    void SetEditNumber(CCptDrawEdit* pEdit, int nValue, const char16_t* pszSuffix);
    int ReadEdit(const CCptDrawEdit* pEdit) const;
    void Step(CCptDrawEdit* pEdit, int nStep, int nMax, const char16_t* pszSuffix);
    // Takes an outside colour's red, green and blue with the current alpha.
    void TakeRgb(COLORREF cr);
    // Up/Down/Escape before the focused control sees them; TRUE swallows.
    BOOL PreTranslateKey(int nKey);
    int FocusedEditIndex() const;
    void StepFocused(int nStep);
    // The area's and the bar's type and values from the model.
    void SetPickerValues();

    IKwScreenPixelReader* m_pReader = nullptr;
    std::unique_ptr<IKwScreenPixelReader> m_pOwnReader;
    bool m_bCreated = false;
};
