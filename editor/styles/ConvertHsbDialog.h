#pragma once
// The hue, saturation and brightness conversion: four shifts (hue, saturation,
// brightness, key) chosen with a slider and an edit each, previewed on the
// opener's picture of the object over a checkerboard. The dialog only
// collects the values; the opener applies them after OK. GUI thread only;
// modal on the opener's stack.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawSliderCtl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"
#include "raster/KWFrameBuffer.h"

// The text formatted from the arguments becomes the static's window text.
void SetStaticTextFormat(CCptDrawStatic* pStatic, const char16_t* pszFormat, ...);

class CConvertHsbDialog : public CKwTemplateDialog {
public:
    explicit CConvertHsbDialog(QWidget* pParent = nullptr);
    ~CConvertHsbDialog() override;

    // The key's 0..200 shift as the alpha coefficient of ChangeAlphaCoefficient.
    static BYTE KeyCoefficient(int nKey);

    void UpdatePreview();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nHue = 0;           // -180..180
    int m_nSaturation = 0;    // -100..100
    int m_nBrightness = 0;    // -100..100
    int m_nKey = 0;           // -100..100
    CKWFrameBuffer* m_pSource = nullptr;   // not owned; read in OnInitDialog only
    CKWFrameBuffer m_fbPreview;
    CKWFrameBuffer m_fbChecker;
    CKWFrameBuffer m_fbDisplay;

    CCptDrawStatic m_stHue;            // 4901
    CCptDrawEdit m_edHue;              // 4902
    CCptDrawSliderCtl m_slHue;         // 4903
    CCptDrawStatic m_stSaturation;     // 4904
    CCptDrawEdit m_edSaturation;       // 4905
    CCptDrawSliderCtl m_slSaturation;  // 4906
    CCptDrawStatic m_stBrightness;     // 4907
    CCptDrawEdit m_edBrightness;       // 4908
    CCptDrawSliderCtl m_slBrightness;  // 4909
    CCptDrawStatic m_stKey;            // 4910
    CCptDrawEdit m_edKey;              // 4911
    CCptDrawSliderCtl m_slKey;         // 4912
    CCptDrawStatic m_stPreview;        // 4913, hidden: its rectangle is the preview area
    CCptDrawButton m_btOK;             // 1
    CCptDrawButton m_btCancel;         // 2

protected:
    BOOL OnInitDialog() override;
    void OnChangeHue() { OnChangeValue(0); }
    void OnChangeSaturation() { OnChangeValue(1); }
    void OnChangeBrightness() { OnChangeValue(2); }
    void OnChangeKey() { OnChangeValue(3); }
    void OnHScroll(UINT nSBCode, CCptDrawSliderCtl* pSlider);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void OnPaint() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct CRow {
        CCptDrawEdit* pEdit;
        CCptDrawSliderCtl* pSlider;
        int* pValue;
        int nMin, nMax;
    };
    CRow Row(int nRow);
    void OnChangeValue(int nRow);
    // The row whose edit holds the focus, or -1.
    int FocusedRow() const;
    // One step up or down, within the range, written into the edit.
    void StepRow(int nRow, int nStep);

    CRect m_rcPreview;
};
