#pragma once
// What the inside (bevel) and outside (blur, noise) filter dialogs share:
// the stage they edit and the one to restore, their place in the filter
// editor's set, the value fields with their limits and units, typing that
// only redraws the sample, a lost focus that re-formats, the wheel on the
// focused field, the live sample, the preview into the filter editor and
// the restore on cancel. GUI thread only; modal on the caller's stack.

#include <vector>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"
#include "engine/objects/DrawInfoRecords.h"
#include "raster/KWFrameBuffer.h"

class CFilterCtrl;

// How a typed or stepped value is held in its range.
enum class EFilterLimit {
    Size,     // 0 or less gives 1, 1000 or more gives 999
    Amount,   // 0 or less gives 0, 1000 or more gives 999
    Angle,    // below 0 gives 360, above 360 gives 0
};
int LimitFilterValue(int nValue, EFilterLimit eLimit);

// The stage drawn on a grey (inside) or black (outside) square of three
// quarters of the smaller side, as the sample of a cx × cy control shows
// it: inside copied plainly at the centre of grey 0x808080, outside grown
// by the filter's margins and blended centred over white, cropped to the
// control. Empty for a size without a square.
CKWFrameBuffer MakeFilterSample(const _KWK_FILTER_DATA& stage, int cx, int cy, BOOL bOutside);

// A stage colour, stored key, red, green, blue, as 0xAARRGGBB, and back.
DWORD GetFilterStageColor(const BYTE* pColor);
void SetFilterStageColor(BYTE* pColor, DWORD dwColor);

class CFilterStageDialog : public CKwTemplateDialog {
public:
    CFilterStageDialog(UINT nIDTemplate, CSize sizeDlu, const char16_t* pszTitle, BOOL bOutside, QWidget* pParent);
    ~CFilterStageDialog() override;

    // Writes the working stage into the controls.
    virtual void UpdateControls();
    // Draws the working stage into the sample.
    void UpdatePreview();
    // "プレビュー": the working stage into the filter editor's set at the
    // index, applied to the selection.
    void OnPreview();
    BOOL OnCommand(UINT nID) override;

    _KWK_FILTER_DATA m_filterData;   // working stage, returned on OK
    _KWK_FILTER_DATA m_backupData;   // the stage as it was at the start
    int m_nIndex = -1;
    CFilterCtrl* m_pFilterCtrl = nullptr;
    int m_bPreviewed = 0;
    int m_bUpdating = 0;

    CImageStatic m_stSample;     // 4816
    CCptDrawStatic m_stLine;     // 4817
    CCptDrawButton m_btPreview;  // 4818
    CCptDrawButton m_btOK;       // 1
    CCptDrawButton m_btCancel;   // 2

protected:
    // A value field of the dialog: the control (an edit, or the angle's
    // combo box), the stage value it edits, its unit and its limit.
    struct CValueField {
        CWnd* pWnd;
        int32_t* pValue;
        const char16_t* pszUnit;
        EFilterLimit eLimit;
        bool bCombo;
    };
    // Registers the field: its typing, its lost focus and, for a combo
    // box, the wheel over its edit.
    void AddValueField(CWnd* pWnd, int32_t* pValue, const char16_t* pszUnit, EFilterLimit eLimit, bool bCombo = false);
    // Takes the wheel over every control of the dialog; called once they
    // are all made.
    void WatchWheel();
    // Drops the watches on the controls before they go.
    void StopWatching();
    // Places the sample, the line and the three buttons (dialog units).
    void PlaceCommonItems(const RECT& rcSample, int yLine, int yButtons);
    // Typing into a field: its leading integer, limited, stored; only the
    // sample is redrawn and the text is left as typed.
    void OnValueTyped(size_t nField);
    // Restores the backup into the filter editor after a preview.
    void OnCancel() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // Sets an edit's text all selected, caret in view, input method off.
    static void SetEditText(CWnd* pWnd, const CString& str);

    std::vector<CValueField> m_fields;

private:
    // The field whose control holds the focus; -1 for none.
    int FocusedField() const;
    // The field a watched inner edit belongs to; -1 for none.
    int FieldOfWidget(const QObject* pObject) const;
    BOOL m_bOutside;
    std::vector<QObject*> m_watched;
};
